// SPDX-License-Identifier: MIT
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/codec_core.h"
#include "zuldt_records.hpp"

namespace zuldt {

namespace {

// A record whose children may still come: its object up to where the
// children go, then its children's arrays, each named after their
// alternative, then the rest of the object (its closing braces).
struct Open {
    std::int32_t kind = -1;
    std::uint32_t level = 0;
    std::uint64_t record = 0;
    std::string object;
    std::string tail;
    std::vector<std::pair<std::int32_t, std::string>> arrays;  // kind, "[{...},{...}"
};

}  // namespace

struct SegmentNesting::State {
    const records::CodecCore* core = nullptr;
    std::size_t budget = 0;
    std::size_t held = 0;              // bytes of the open records' text
    std::vector<std::uint32_t> level;  // per kind: 0 for a kind without a parent
    std::vector<std::int32_t> kind_of_item;
    std::vector<Open> open;  // outermost first

    // Ends the innermost open record: into its parent's array, or a line.
    void close(std::string& out) {
        Open done = std::move(open.back());
        open.pop_back();
        held -= done.object.size() + done.tail.size();
        std::string text = std::move(done.object);
        for (auto& [kind, array] : done.arrays) {
            held -= array.size();
            text.push_back(',');
            append_json_string(text, core->segments.kinds[static_cast<std::size_t>(kind)].name);
            text.push_back(':');
            text.append(array).push_back(']');
        }
        text.append(done.tail);
        if (open.empty()) {
            out.append(text).push_back('\n');
            return;
        }
        Open& parent = open.back();
        std::pair<std::int32_t, std::string>* array = nullptr;
        for (auto& entry : parent.arrays) {
            if (entry.first == done.kind) {
                array = &entry;
            }
        }
        if (array == nullptr) {
            parent.arrays.emplace_back(done.kind, "[");
            array = &parent.arrays.back();
            held += 1;
        } else {
            array->second.push_back(',');
            held += 1;
        }
        array->second.append(text);
        held += text.size();
    }
};

SegmentNesting::SegmentNesting(const RecordCodec& codec, std::size_t budget)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.core = codec.state_.get();
    s.budget = budget;
    const std::vector<records::SegmentKind>& kinds = s.core->segments.kinds;
    s.kind_of_item.assign(s.core->layout.items.size(), -1);
    s.level.assign(kinds.size(), 0);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        s.kind_of_item[kinds[k].item] = static_cast<std::int32_t>(k);
        for (std::int32_t up = kinds[k].parent; up >= 0;
             up = kinds[static_cast<std::size_t>(up)].parent) {
            ++s.level[k];
        }
    }
}

SegmentNesting::~SegmentNesting() = default;

bool SegmentNesting::add(std::int32_t alternative, std::uint64_t record, std::string_view object,
                         std::string& out, std::size_t children_at) {
    State& s = *state_;
    const std::int32_t kind =
        alternative >= 0 && static_cast<std::size_t>(alternative) < s.kind_of_item.size()
            ? s.kind_of_item[static_cast<std::size_t>(alternative)]
            : -1;
    const std::uint32_t level = kind >= 0 ? s.level[static_cast<std::size_t>(kind)] : 0;
    while (!s.open.empty() && s.open.back().level >= level) {
        s.close(out);
    }
    const std::int32_t parent =
        kind >= 0 ? s.core->segments.kinds[static_cast<std::size_t>(kind)].parent : -1;
    if (level > 0 && (s.open.empty() || s.open.back().kind != parent)) {
        // No parent before it: a line of its own, after what came before.
        while (!s.open.empty()) {
            s.close(out);
        }
    }
    if (!s.open.empty() && s.held + object.size() > s.budget) {
        return false;
    }
    Open entry;
    entry.kind = kind;
    entry.level = s.open.empty() ? 0 : level;
    entry.record = record;
    // The closing braces come once the children have.
    const std::size_t last = object.empty() ? 0 : object.size() - 1;
    const std::size_t split = std::min(children_at, last);
    entry.object.assign(object.substr(0, split));
    entry.tail.assign(object.substr(split));
    s.held += entry.object.size() + entry.tail.size();
    s.open.push_back(std::move(entry));
    return true;
}

void SegmentNesting::finish(std::string& out) {
    while (!state_->open.empty()) {
        state_->close(out);
    }
}

std::uint64_t SegmentNesting::held_record() const noexcept {
    return state_->open.empty() ? 0 : state_->open.front().record;
}

std::size_t SegmentNesting::budget() const noexcept { return state_->budget; }

}  // namespace zuldt
