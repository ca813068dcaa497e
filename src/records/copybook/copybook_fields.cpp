// SPDX-License-Identifier: MIT
#include <cstddef>
#include <string>

#include "copybook/copybook_build.h"
#include "copybook/copybook_picture.h"
#include "fields/edited_picture.h"
#include "fields/wide_integer.h"

namespace zuldt::copybook {

namespace {

// What a group hands down to its members.
struct Inherited {
    Usage usage = Usage::NotGiven;
    std::string usage_word;
    std::string usage_group;
    const Entry* sign = nullptr;  // the nearest SIGN clause, the member's own first
};

SignMode zoned_sign(const Entry* clause) {
    if (clause == nullptr) {
        return SignMode::Trailing;
    }
    if (clause->sign_leading) {
        return clause->sign_separate ? SignMode::LeadingSeparate : SignMode::Leading;
    }
    return clause->sign_separate ? SignMode::TrailingSeparate : SignMode::Trailing;
}

class FieldTyper {
public:
    FieldTyper(Tree& tree, const std::vector<Entry>& entries, const std::string& file)
        : tree_(tree), entries_(entries), file_(file), inherited_(tree.items.size()) {}

    // Parents come before their members in copybook order.
    void run() {
        for (std::size_t i = 0; i < tree_.items.size(); ++i) {
            if (tree_.entry_of[i] >= 0) {
                type(i, entries_[static_cast<std::size_t>(tree_.entry_of[i])]);
            }
        }
    }

private:
    void type(std::size_t index, const Entry& entry) {
        Item& item = tree_.items[index];
        Inherited& mine = inherited_[index];
        if (item.parent >= 0) {
            mine = inherited_[static_cast<std::size_t>(item.parent)];
        }
        if (entry.usage != Usage::NotGiven) {
            if (mine.usage != Usage::NotGiven && mine.usage != entry.usage) {
                refuse(file_, entry.usage_at,
                       "USAGE " + entry.usage_word + " of " + item.name + " conflicts with USAGE " +
                           mine.usage_word + " of its group " + mine.usage_group);
            }
            mine.usage = entry.usage;
            mine.usage_word = entry.usage_word;
            mine.usage_group = item.name;
        }
        if (entry.has_sign) {
            mine.sign = &entry;
        }

        if (!item.children.empty()) {
            if (entry.has_picture) {
                refuse(file_, entry.picture_at,
                       item.name +
                           " is a group (items of a higher level follow it), so it "
                           "cannot have a PICTURE");
            }
            if (entry.justified) {
                refuse(file_, entry.justified_at,
                       "JUSTIFIED applies to text items, not to the group " + item.name);
            }
            if (entry.blank_when_zero) {
                refuse(file_, entry.blank_at,
                       "BLANK WHEN ZERO applies to numeric DISPLAY items, not to the group " +
                           item.name);
            }
            return;  // a group; its own SIGN clause only passes down
        }
        if (mine.usage == Usage::ShortFloat || mine.usage == Usage::LongFloat) {
            type_float(item, entry, mine);
            return;
        }
        if (!entry.has_picture) {
            refuse(file_, entry.where,
                   item.name +
                       " has no PICTURE: an elementary item needs one (or items of a "
                       "higher level after it, to make it a group)");
        }
        if (records::is_edited_picture(entry.picture)) {
            type_edited(item, entry, mine);
            return;
        }
        const Picture picture = parse_picture(entry.picture, entry.picture_at, file_);
        item.blank_when_zero = entry.blank_when_zero;
        if (picture.national) {
            type_national_text(item, entry, picture, mine);
        } else if (!picture.numeric) {
            type_text(item, entry, picture, mine);
        } else {
            type_number(item, entry, picture, mine);
        }
    }

    // Where the USAGE in force was given: the entry's own clause or its group's.
    Place usage_place(const Entry& entry) const {
        return entry.usage != Usage::NotGiven ? entry.usage_at : entry.where;
    }
    std::string usage_source(const Entry& entry, const Inherited& mine) const {
        return entry.usage != Usage::NotGiven ? std::string()
                                              : " from its group " + mine.usage_group;
    }

    void type_national_text(Item& item, const Entry& entry, const Picture& picture,
                            const Inherited& mine) const {
        if (mine.usage != Usage::NotGiven && mine.usage != Usage::National) {
            refuse(file_, usage_place(entry),
                   item.name + " is PIC " + entry.picture + " (national text) but has USAGE " +
                       mine.usage_word + usage_source(entry, mine) + "; PIC N is USAGE NATIONAL");
        }
        if (entry.has_sign) {
            refuse(
                file_, entry.sign_at,
                "SIGN applies to signed numeric items; " + item.name + " is PIC " + entry.picture);
        }
        if (entry.blank_when_zero) {
            refuse(file_, entry.blank_at,
                   "BLANK WHEN ZERO applies to numeric DISPLAY items; " + item.name + " is PIC " +
                       entry.picture);
        }
        item.kind = FieldKind::National;
        item.length = picture.length;
        item.justified = entry.justified;
    }

    // A national decimal: its sign, when it has one, is a character of its
    // own, as the language reference requires of USAGE NATIONAL.
    void type_national_number(Item& item, const Entry& entry, const Picture& picture,
                              const Inherited& mine) const {
        if (entry.has_sign && !picture.is_signed) {
            refuse(file_, entry.sign_at,
                   "SIGN on " + item.name + ", which is unsigned (no S in its PICTURE)");
        }
        if (picture.is_signed && (mine.sign == nullptr || !mine.sign->sign_separate)) {
            const bool clause = mine.sign != nullptr;
            refuse(file_, clause ? mine.sign->sign_at : entry.picture_at,
                   item.name +
                       " is a signed USAGE NATIONAL number, whose sign is a character "
                       "of its own: it needs SIGN LEADING SEPARATE or SIGN TRAILING "
                       "SEPARATE");
        }
        if (entry.blank_when_zero) {
            refuse(
                file_, entry.blank_at,
                "BLANK WHEN ZERO is read on DISPLAY numbers; " + item.name + " is USAGE NATIONAL");
        }
        item.kind = FieldKind::Zoned;
        item.national = true;
        item.sign = picture.is_signed ? zoned_sign(mine.sign) : SignMode::Unsigned;
        const std::uint32_t characters = picture.digits + (picture.is_signed ? 1U : 0U);
        item.length = 2 * characters;
    }

    // A floating-point item has no picture: its usage alone gives its size.
    void type_float(Item& item, const Entry& entry, const Inherited& mine) const {
        if (entry.has_picture) {
            refuse(file_, entry.picture_at,
                   item.name + " is " + mine.usage_word +
                       ", which takes no PICTURE: a floating-point item's size is its usage's");
        }
        if (entry.has_sign) {
            refuse(file_, entry.sign_at,
                   "SIGN applies to DISPLAY items; " + item.name + " is " + mine.usage_word);
        }
        if (entry.justified) {
            refuse(file_, entry.justified_at,
                   "JUSTIFIED applies to text items, not to the number " + item.name);
        }
        item.kind = FieldKind::Float;
        item.length = mine.usage == Usage::ShortFloat ? 4 : 8;
    }

    // An edited picture is read if either decimal point makes it valid: the
    // codec's --decimal-point decides which one its bytes use.
    void type_edited(Item& item, const Entry& entry, const Inherited& mine) const {
        records::EditedPicture picture;
        records::PictureFault period;
        records::PictureFault comma;
        if (!records::parse_edited_picture(entry.picture, DecimalPoint::Period, picture, period) &&
            !records::parse_edited_picture(entry.picture, DecimalPoint::Comma, picture, comma)) {
            refuse(file_,
                   Place{entry.picture_at.line,
                         entry.picture_at.column + static_cast<std::uint32_t>(period.index)},
                   "PIC " + entry.picture + ": " + period.reason);
        }
        if (mine.usage != Usage::NotGiven && mine.usage != Usage::Display) {
            const bool own = entry.usage != Usage::NotGiven;
            refuse(file_, own ? entry.usage_at : entry.where,
                   item.name + " is PIC " + entry.picture + ", an edited picture, but has USAGE " +
                       mine.usage_word +
                       (own ? std::string() : " from its group " + mine.usage_group) +
                       "; edited items are DISPLAY");
        }
        if (entry.has_sign) {
            refuse(file_, entry.sign_at,
                   "SIGN applies to signed numeric DISPLAY items; " + item.name +
                       " is the edited PIC " + entry.picture);
        }
        if (entry.justified) {
            refuse(file_, entry.justified_at,
                   "JUSTIFIED does not apply to the edited item " + item.name);
        }
        if (entry.blank_when_zero && picture.text) {
            refuse(file_, entry.blank_at,
                   "BLANK WHEN ZERO applies to numeric DISPLAY items; " + item.name +
                       " is the edited text PIC " + entry.picture);
        }
        item.kind = picture.text ? FieldKind::EditedText : FieldKind::Edited;
        item.blank_when_zero = entry.blank_when_zero;
        item.picture = entry.picture;
        item.length = picture.length;
        item.digits = picture.digits;
        item.scale = static_cast<std::int16_t>(picture.scale);
    }

    void type_text(Item& item, const Entry& entry, const Picture& picture,
                   const Inherited& mine) const {
        if (mine.usage == Usage::National) {
            refuse(file_, usage_place(entry),
                   item.name + " is PIC " + entry.picture + " but has USAGE NATIONAL" +
                       usage_source(entry, mine) +
                       "; national text is PIC N, and PIC X and A are not national");
        }
        if (mine.usage != Usage::NotGiven && mine.usage != Usage::Display) {
            const bool own = entry.usage != Usage::NotGiven;
            refuse(file_, own ? entry.usage_at : entry.where,
                   item.name + " is PIC " + entry.picture + " but has USAGE " + mine.usage_word +
                       (own ? std::string() : " from its group " + mine.usage_group) +
                       "; binary and packed items need a numeric picture such as S9(5)");
        }
        if (entry.has_sign) {
            refuse(file_, entry.sign_at,
                   "SIGN applies to signed numeric DISPLAY items; " + item.name + " is PIC " +
                       entry.picture);
        }
        if (entry.blank_when_zero) {
            refuse(file_, entry.blank_at,
                   "BLANK WHEN ZERO applies to numeric DISPLAY items; " + item.name + " is PIC " +
                       entry.picture);
        }
        item.kind = FieldKind::Text;
        item.length = picture.length;
        item.justified = entry.justified;
    }

    void type_number(Item& item, const Entry& entry, const Picture& picture,
                     const Inherited& mine) const {
        if (entry.justified) {
            refuse(file_, entry.justified_at,
                   "JUSTIFIED applies to text items, not to the number " + item.name);
        }
        item.digits = picture.digits;
        item.scale = static_cast<std::int16_t>(picture.scale);
        if (mine.usage == Usage::National) {
            type_national_number(item, entry, picture, mine);
            return;
        }
        if (mine.usage == Usage::NotGiven || mine.usage == Usage::Display) {
            // Host compilers refuse SIGN without S; layouts written by hand
            // hold it, and mean the field to be signed.
            item.sign_assumed = entry.has_sign && !picture.is_signed;
            item.kind = FieldKind::Zoned;
            item.sign =
                picture.is_signed || item.sign_assumed ? zoned_sign(mine.sign) : SignMode::Unsigned;
            const bool separate =
                item.sign == SignMode::LeadingSeparate || item.sign == SignMode::TrailingSeparate;
            item.length = picture.digits + (separate ? 1U : 0U);
            return;
        }
        if (entry.has_sign) {
            refuse(file_, entry.sign_at,
                   "SIGN applies to DISPLAY items; " + item.name + " is " + mine.usage_word);
        }
        if (entry.blank_when_zero) {
            refuse(file_, entry.blank_at,
                   "BLANK WHEN ZERO applies to numeric DISPLAY items; " + item.name + " is " +
                       mine.usage_word);
        }
        if (mine.usage == Usage::Packed) {
            item.kind = FieldKind::Packed;
            item.sign = picture.is_signed ? SignMode::Trailing : SignMode::Unsigned;
            item.length = picture.digits / 2U + 1U;
            return;
        }
        if (picture.digits > records::kMostBinaryDigits) {
            refuse(file_, entry.picture_at,
                   "a binary item holds at most 38 digits; " + item.name + " has " +
                       std::to_string(picture.digits));
        }
        item.kind = FieldKind::Binary;
        item.native_binary = mine.usage == Usage::NativeBinary;
        item.sign = picture.is_signed ? SignMode::TwosComplement : SignMode::Unsigned;
        item.length = records::binary_bytes(picture.digits);
    }

    Tree& tree_;
    const std::vector<Entry>& entries_;
    const std::string& file_;
    std::vector<Inherited> inherited_;
};

}  // namespace

void type_fields(Tree& tree, const std::vector<Entry>& entries, const std::string& file) {
    FieldTyper(tree, entries, file).run();
}

}  // namespace zuldt::copybook
