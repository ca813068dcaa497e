// SPDX-License-Identifier: MIT
// The columns of a decoded row: generated columns first, then each field
// (and its hex column), and for nested JSON the tree of groups and tables.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zuldt.h"
#include "zuldt_records.hpp"

namespace zuldt {

namespace {

// The names one object of a line holds, folded to upper case: a second of
// a name is refused, in any case, since the tools that read the rows
// (databases, spreadsheets) often compare names without it.
class Names {
public:
    bool insert(const std::string& name) { return names_.insert(folded(name)).second; }
    bool contains(const std::string& name) const { return names_.count(folded(name)) != 0; }

private:
    static std::string folded(std::string name) {
        for (char& c : name) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return name;
    }
    std::set<std::string> names_;
};

[[noreturn]] void refuse_name(const char* option, const std::string& name) {
    throw OptionError(option,
                      "adds " + printable(name) +
                          ", a name the layout's columns have already; rename the field "
                          "or leave the option out",
                      "");
}

class NestedPlanner {
public:
    NestedPlanner(const Layout& layout, bool hex, std::vector<JsonNode>& nodes)
        : layout_(layout), hex_(hex), nodes_(nodes), has_columns_(layout.items.size(), false) {
        for (std::uint32_t c = 0; c < layout.columns.size(); ++c) {
            const Column& column = layout.columns[c];
            std::vector<std::uint32_t> key{column.item};
            key.insert(key.end(), column.indexes.begin(), column.indexes.end());
            column_of_.emplace(std::move(key), c);
            for (std::int32_t at = static_cast<std::int32_t>(column.item); at >= 0;
                 at = layout.items[static_cast<std::size_t>(at)].parent) {
                has_columns_[static_cast<std::size_t>(at)] = true;
            }
        }
    }

    void add_root(JsonRoot root, Names& top) {
        if (layout_.items.empty() || !has_columns_[0]) {
            return;
        }
        std::vector<std::uint32_t> indexes;
        if (root == JsonRoot::Drop && layout_.items[0].kind == FieldKind::Group) {
            add_members(0, indexes, top);
        } else {
            add_member(0, indexes, top);
        }
    }

private:
    void claim(Names& names, const std::string& name) {
        if (!names.insert(name)) {
            throw OptionError("json_shape",
                              "nested cannot hold two members " + printable(name) +
                                  " in one object (in the copybook or beside a generated or hex "
                                  "column); give the fields names of their own",
                              "");
        }
    }

    std::uint32_t column(std::uint32_t item, const std::vector<std::uint32_t>& indexes) const {
        std::vector<std::uint32_t> key{item};
        key.insert(key.end(), indexes.begin(), indexes.end());
        return column_of_.at(key);
    }

    // The column of a table's counter in the occurrence `indexes` names: the
    // counter stands outside every table or in an occurrence around the table.
    std::int32_t counter_column(const Item& table,
                                const std::vector<std::uint32_t>& indexes) const {
        if (table.depending_on < 0) {
            return -1;
        }
        const auto counter = static_cast<std::uint32_t>(table.depending_on);
        std::size_t around = 0;
        for (std::int32_t at = layout_.items[counter].parent; at >= 0;
             at = layout_.items[static_cast<std::size_t>(at)].parent) {
            around += layout_.items[static_cast<std::size_t>(at)].table ? 1U : 0U;
        }
        std::vector<std::uint32_t> key{counter};
        key.insert(key.end(), indexes.begin(),
                   indexes.begin() + static_cast<std::ptrdiff_t>(std::min(around, indexes.size())));
        const auto found = column_of_.find(key);
        return found == column_of_.end() ? -1 : static_cast<std::int32_t>(found->second);
    }

    void add_members(std::uint32_t group, std::vector<std::uint32_t>& indexes, Names& names) {
        for (const std::uint32_t child : layout_.items[group].children) {
            const Item& item = layout_.items[child];
            if (!item.active || !has_columns_[child]) {
                continue;
            }
            if (!item.filler) {
                add_member(child, indexes, names);
            } else if (item.table) {
                // Its elements would have no key to be the members of.
                throw OptionError("json_shape",
                                  "nested cannot place the named fields of the FILLER table at " +
                                      item.where.file + ":" + std::to_string(item.where.line) +
                                      "; name the table, or use flat JSON",
                                  "");
            } else {
                // A FILLER group's fields are members of the group around it.
                add_members(child, indexes, names);
            }
        }
    }

    void add_member(std::uint32_t index, std::vector<std::uint32_t>& indexes, Names& names) {
        const Item& item = layout_.items[index];
        claim(names, item.name);
        if (hex_ && item.kind != FieldKind::Group) {
            claim(names, item.name + std::string(hex_column_suffix));
        }
        if (!item.table) {
            add_occurrence(index, indexes, item.name, false);
            return;
        }
        const std::size_t array = nodes_.size();
        JsonNode node;
        node.kind = JsonNode::Kind::Array;
        node.name = item.name;
        nodes_.push_back(std::move(node));
        const std::int32_t counter = counter_column(item, indexes);
        for (std::uint32_t occurrence = 1; occurrence <= item.occurs_max; ++occurrence) {
            const std::size_t element = nodes_.size();
            indexes.push_back(occurrence);
            add_occurrence(index, indexes, "", item.depending_on >= 0);
            indexes.pop_back();
            nodes_[element].occurrence = occurrence;
            nodes_[element].counter_column = counter;
        }
        nodes_[array].end = static_cast<std::uint32_t>(nodes_.size());
    }

    void add_occurrence(std::uint32_t index, std::vector<std::uint32_t>& indexes, std::string name,
                        bool may_be_absent) {
        const Item& item = layout_.items[index];
        const std::size_t at = nodes_.size();
        JsonNode node;
        node.name = std::move(name);
        node.may_be_absent = may_be_absent;
        if (item.kind != FieldKind::Group) {
            node.kind = JsonNode::Kind::Value;
            node.column = column(index, indexes);
            node.first_column = node.column;
            node.end_column = node.column + 1;
            node.end = static_cast<std::uint32_t>(at + 1);
            nodes_.push_back(std::move(node));
            return;
        }
        node.kind = JsonNode::Kind::Object;
        node.item = static_cast<std::int32_t>(index);
        nodes_.push_back(std::move(node));
        Names names;
        add_members(index, indexes, names);
        JsonNode& object = nodes_[at];
        object.end = static_cast<std::uint32_t>(nodes_.size());
        // The columns of one occurrence of a group follow each other.
        object.first_column = UINT32_MAX;
        for (std::size_t n = at + 1; n < nodes_.size(); ++n) {
            if (nodes_[n].kind == JsonNode::Kind::Value) {
                object.first_column = std::min(object.first_column, nodes_[n].column);
                object.end_column = std::max(object.end_column, nodes_[n].column + 1);
            }
        }
    }

    const Layout& layout_;
    bool hex_;
    std::vector<JsonNode>& nodes_;
    std::vector<bool> has_columns_;
    std::map<std::vector<std::uint32_t>, std::uint32_t> column_of_;
};

}  // namespace

const char* generated_column_name(GeneratedColumn column) {
    switch (column) {
        case GeneratedColumn::Record:
            return "_record";
        case GeneratedColumn::Offset:
            return "_offset";
        case GeneratedColumn::Length:
            return "_length";
        case GeneratedColumn::Segment:
            return "_segment";
        case GeneratedColumn::File:
            return "_file";
    }
    return "";
}

std::optional<GeneratedColumn> generated_column_named(std::string_view name) {
    for (const OptionWord& word : add_columns_words()) {
        const GeneratedColumn column = parse_generated_column(word.word);
        if (name == generated_column_name(column)) {
            return column;
        }
    }
    return std::nullopt;
}

std::string_view hex_column_base(std::string_view name) {
    if (name.size() <= hex_column_suffix.size() ||
        name.substr(name.size() - hex_column_suffix.size()) != hex_column_suffix) {
        return {};
    }
    return name.substr(0, name.size() - hex_column_suffix.size());
}

bool is_added_column(const Layout& layout, std::string_view name) {
    const std::string_view base = hex_column_base(name);
    bool base_is_column = false;
    for (const Column& column : layout.columns) {
        if (column.name == name) {
            return false;
        }
        base_is_column = base_is_column || (!base.empty() && column.name == base);
    }
    return base_is_column || generated_column_named(name).has_value();
}

OutputPlan plan_output(const Layout& layout, const OutputOptions& options) {
    OutputPlan plan;
    plan.hex_columns = options.hex_columns;
    plan.json_shape = options.json_shape;
    plan.generated = options.generated;
    std::sort(plan.generated.begin(), plan.generated.end());
    plan.generated.erase(std::unique(plan.generated.begin(), plan.generated.end()),
                         plan.generated.end());
    if (!options.segments && std::find(plan.generated.begin(), plan.generated.end(),
                                       GeneratedColumn::Segment) != plan.generated.end()) {
        throw OptionError("add_columns",
                          "takes 'segment' only for records that carry a segment id, which a "
                          "segment field gives",
                          "");
    }

    Names columns;
    for (const Column& column : layout.columns) {
        columns.insert(column.name);
    }
    Names top;
    for (const GeneratedColumn generated : plan.generated) {
        const std::string name = generated_column_name(generated);
        if (columns.contains(name)) {
            refuse_name("add_columns", name);
        }
        top.insert(name);
        OutputColumn out;
        out.name = name;
        out.kind = OutputKind::Generated;
        out.generated = generated;
        plan.columns.push_back(std::move(out));
    }
    std::vector<std::uint32_t> chosen = options.columns;
    if (chosen.empty()) {
        for (std::uint32_t c = 0; c < layout.columns.size(); ++c) {
            chosen.push_back(c);
        }
    }
    for (const std::uint32_t c : chosen) {
        if (c >= layout.columns.size()) {
            throw OptionError("columns", "names a column the layout does not have",
                              std::to_string(c));
        }
        OutputColumn value;
        value.name = layout.columns[c].name;
        value.column = c;
        plan.columns.push_back(value);
        if (options.hex_columns) {
            std::string name = value.name + std::string(hex_column_suffix);
            if (columns.contains(name) || top.contains(name)) {
                refuse_name("hex_columns", name);
            }
            OutputColumn hex;
            hex.name = std::move(name);
            hex.kind = OutputKind::Hex;
            hex.column = c;
            plan.columns.push_back(std::move(hex));
        }
    }
    if (options.json_shape == JsonShape::Nested) {
        NestedPlanner(layout, options.hex_columns, plan.nested).add_root(options.json_root, top);
    }
    return plan;
}

void append_value_hex(std::string& out, const DecodedRecord& record, std::size_t column) {
    const DecodedValue& value = record.values[column];
    if (value.length == 0 || record.bytes == nullptr || value.offset >= record.size) {
        return;
    }
    const std::size_t length = std::min<std::size_t>(value.length, record.size - value.offset);
    const std::size_t at = out.size();
    out.resize(at + 2 * length);
    zulDT_HexToASCII(out.data() + at, record.bytes + value.offset,
                     static_cast<std::uint32_t>(length));
}

}  // namespace zuldt
