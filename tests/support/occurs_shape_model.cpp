// SPDX-License-Identifier: MIT
#include "support/occurs_shape_model.h"

#include <map>
#include <utility>

namespace zuldt_test {

namespace {

class Walk {
public:
    Walk(const zuldt::Layout& layout, const CounterReader& read_counter)
        : layout_(layout), read_counter_(read_counter), laid_at_(layout.items.size(), -1) {
        shape_.offset.assign(layout.columns.size(), -1);
        for (std::size_t c = 0; c < layout.columns.size(); ++c) {
            std::vector<std::uint32_t> key{layout.columns[c].item};
            key.insert(key.end(), layout.columns[c].indexes.begin(),
                       layout.columns[c].indexes.end());
            column_of_.emplace(std::move(key), c);
        }
    }

    OccursShape run() {
        std::uint64_t at = 0;
        std::vector<std::uint32_t> indexes;
        if (lay(0, at, indexes)) {
            shape_.complete = true;
            shape_.length = at;
        }
        return shape_;
    }

private:
    // Lays out every occurrence of the item from `at`; false at a bad counter.
    bool lay(std::uint32_t index, std::uint64_t& at, std::vector<std::uint32_t>& indexes) {
        const zuldt::Item& item = layout_.items[index];
        if (!item.table) {
            return lay_once(index, at, indexes);
        }
        std::uint64_t count = item.occurs_max;
        if (item.depending_on >= 0) {
            const auto counter = static_cast<std::uint32_t>(item.depending_on);
            const auto counter_at = static_cast<std::uint64_t>(laid_at_[counter]);
            const std::optional<std::uint64_t> value = read_counter_(counter, counter_at);
            if (!value || *value < item.occurs_min || *value > item.occurs_max) {
                shape_.bad_counter = laid_path_[counter];
                shape_.bad_offset = counter_at;
                shape_.bad_value = value;
                return false;
            }
            count = *value;
        }
        for (std::uint32_t k = 1; k <= count; ++k) {
            indexes.push_back(k);
            const bool laid = lay_once(index, at, indexes);
            indexes.pop_back();
            if (!laid) {
                return false;
            }
        }
        return true;
    }

    bool lay_once(std::uint32_t index, std::uint64_t& at, std::vector<std::uint32_t>& indexes) {
        const zuldt::Item& item = layout_.items[index];
        laid_at_[index] = static_cast<std::int64_t>(at);
        if (item.kind != zuldt::FieldKind::Group) {
            std::vector<std::uint32_t> key{index};
            key.insert(key.end(), indexes.begin(), indexes.end());
            const auto column = column_of_.find(key);
            if (column != column_of_.end()) {
                shape_.offset[column->second] = static_cast<std::int64_t>(at);
                laid_path_[index] = layout_.columns[column->second].path;
            }
            at += item.length;
            return true;
        }
        for (const std::uint32_t child : item.children) {
            if (!lay(child, at, indexes)) {
                return false;
            }
        }
        return true;
    }

    const zuldt::Layout& layout_;
    const CounterReader& read_counter_;
    std::vector<std::int64_t> laid_at_;               // per item: where the walk last laid it
    std::map<std::uint32_t, std::string> laid_path_;  // per item: that occurrence's path
    std::map<std::vector<std::uint32_t>, std::size_t> column_of_;
    OccursShape shape_;
};

}  // namespace

OccursShape model_occurs_shape(const zuldt::Layout& layout, const CounterReader& read_counter) {
    return Walk(layout, read_counter).run();
}

}  // namespace zuldt_test
