// SPDX-License-Identifier: MIT
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "copybook/copybook_build.h"

namespace zuldt::copybook {

namespace {

constexpr std::uint64_t kMostColumns = 100000;

std::string index_suffix(const std::vector<std::uint32_t>& indexes) {
    std::string suffix;
    for (const std::uint32_t index : indexes) {
        suffix += '(' + std::to_string(index) + ')';
    }
    return suffix;
}

class ColumnBuilder {
public:
    ColumnBuilder(Layout& layout, const std::string& file)
        : items_(layout.items), columns_(layout.columns), file_(file) {}

    void run() {
        const std::uint32_t record = active_record(items_);
        columns_.clear();
        columns_in_.assign(items_.size(), 0);
        columns_.reserve(static_cast<std::size_t>(count(record)));
        std::vector<std::uint32_t> indexes;
        walk(record, 0, indexes, std::string());
        name_columns();
    }

private:
    // Columns of one occurrence of the item; refuses at the innermost item
    // that makes too many, before any is made.
    std::uint64_t count(std::uint32_t index) {
        const Item& item = items_[index];
        if (!item.active) {
            return 0;
        }
        if (item.kind != FieldKind::Group) {
            columns_in_[index] = item.filler ? 0 : 1;
            return columns_in_[index];
        }
        std::uint64_t total = 0;
        for (const std::uint32_t c : item.children) {
            const std::uint64_t member = count(c) * items_[c].occurs_max;
            if (member > kMostColumns) {
                too_many(items_[c]);
            }
            total += member;
            if (total > kMostColumns) {
                too_many(item);
            }
        }
        columns_in_[index] = total;
        return total;
    }

    [[noreturn]] void too_many(const Item& item) const {
        refuse(
            file_, place_of(item),
            item.name + " makes the record more than " + std::to_string(kMostColumns) + " columns");
    }

    void walk(std::uint32_t index, std::uint64_t base, std::vector<std::uint32_t>& indexes,
              const std::string& prefix) {
        const Item& item = items_[index];
        // A table of a million FILLER groups is walked no more than one.
        if (columns_in_[index] == 0) {
            return;
        }
        // OCCURS 1 lays out as the item itself, but its column is still
        // named as the table the copybook declares.
        const bool table = item.table || is_table(item);
        const std::uint32_t occurrences = table ? item.occurs_max : 1;
        for (std::uint32_t occurrence = 1; occurrence <= occurrences; ++occurrence) {
            const std::uint64_t offset =
                base + item.offset + std::uint64_t{occurrence - 1} * item.length;
            std::string segment = item.name;
            if (table) {
                indexes.push_back(occurrence);
                segment += '(' + std::to_string(occurrence) + ')';
            }
            if (item.kind == FieldKind::Group) {
                const std::string inner = prefix + segment + '.';
                for (const std::uint32_t c : item.children) {
                    walk(c, offset, indexes, inner);
                }
            } else if (!item.filler) {
                Column column;
                column.path = prefix + segment;
                column.item = index;
                column.indexes = indexes;
                column.offset = static_cast<std::uint32_t>(offset);
                columns_.push_back(std::move(column));
            }
            if (table) {
                indexes.pop_back();
            }
        }
    }

    // A column is named by its item, qualified by as many of its named
    // ancestors as it takes to tell it from every other column. Each round
    // renames only the columns that still clash.
    void name_columns() {
        ancestors_.assign(items_.size(), {});
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const std::int32_t parent = items_[i].parent;
            if (parent < 0) {
                continue;
            }
            const auto p = static_cast<std::size_t>(parent);
            ancestors_[i] = ancestors_[p];  // parents come first in copybook order
            if (!items_[p].filler) {
                ancestors_[i].push_back(static_cast<std::uint32_t>(p));
            }
        }
        qualifiers_.assign(columns_.size(), 0);
        std::unordered_map<std::string, std::vector<std::size_t>> by_name;
        std::vector<std::string> clashing;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            name_column(c);
            std::vector<std::size_t>& same = by_name[columns_[c].name];
            same.push_back(c);
            if (same.size() == 2) {
                clashing.push_back(columns_[c].name);
            }
        }
        while (!clashing.empty()) {
            std::vector<std::size_t> renamed;
            for (const std::string& name : clashing) {
                std::vector<std::size_t>& same = by_name[name];
                std::vector<std::size_t> kept;
                for (const std::size_t c : same) {
                    if (qualifiers_[c] < ancestors_[columns_[c].item].size()) {
                        ++qualifiers_[c];
                        renamed.push_back(c);
                    } else {
                        kept.push_back(c);
                    }
                }
                if (kept.size() > 1) {
                    refuse(file_, place_of(items_[columns_[same[1]].item]),
                           "two fields would both be the column " + name + "; rename one of them");
                }
                same = std::move(kept);
            }
            clashing.clear();
            for (const std::size_t c : renamed) {
                name_column(c);
                std::vector<std::size_t>& same = by_name[columns_[c].name];
                same.push_back(c);
                if (same.size() == 2) {
                    clashing.push_back(columns_[c].name);
                }
            }
        }
    }

    void name_column(std::size_t c) {
        Column& column = columns_[c];
        const std::vector<std::uint32_t>& chain = ancestors_[column.item];
        column.name.clear();
        for (std::size_t q = chain.size() - qualifiers_[c]; q < chain.size(); ++q) {
            column.name += items_[chain[q]].name + '.';
        }
        column.name += items_[column.item].name + index_suffix(column.indexes);
    }

    std::vector<Item>& items_;
    std::vector<Column>& columns_;
    const std::string& file_;
    std::vector<std::uint64_t> columns_in_;              // per item: columns of one occurrence
    std::vector<std::vector<std::uint32_t>> ancestors_;  // named ones, outermost first
    std::vector<std::size_t> qualifiers_;                // per column: ancestors in its name
};

}  // namespace

void lay_out_columns(Layout& layout, const std::string& file) { ColumnBuilder(layout, file).run(); }

}  // namespace zuldt::copybook
