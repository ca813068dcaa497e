// SPDX-License-Identifier: MIT
#include <string>
#include <string_view>

#include "zuldt_records.hpp"

namespace zuldt {

namespace {

constexpr std::string_view kPlaceholder = "{segment}";

bool plain(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

}  // namespace

bool has_segment_placeholder(std::string_view path) {
    return path.find(kPlaceholder) != std::string_view::npos;
}

std::string segment_output_path(std::string_view pattern, std::string_view segment) {
    // Percent-encoding keeps distinct ids distinct and no id can name a
    // folder ("/", "..") or hide a file (a leading ".").
    std::string name;
    if (segment.empty()) {
        name = "%";
    }
    for (const char c : segment) {
        if (plain(c)) {
            name.push_back(c);
        } else {
            static const char kDigits[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            name.push_back('%');
            name.push_back(kDigits[byte >> 4U]);
            name.push_back(kDigits[byte & 0x0FU]);
        }
    }
    std::string path;
    std::size_t from = 0;
    for (std::size_t at = pattern.find(kPlaceholder); at != std::string_view::npos;
         at = pattern.find(kPlaceholder, from)) {
        path.append(pattern.substr(from, at - from)).append(name);
        from = at + kPlaceholder.size();
    }
    return path.append(pattern.substr(from));
}

}  // namespace zuldt
