// SPDX-License-Identifier: MIT
#include "nearest_names.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace zuldt::cli {
namespace {

// Suggests names by measuring the edit distance from the wanted word to each candidate, with
// letters compared in upper case, then dropping the distant ones and sorting the rest.
char folded(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Only two rows of the distance table are kept. The swap after each row leaves the finished one in
// previous, which is why the result is read there. "cat" and "CART" are 1 apart.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution =
                previous[j - 1] + (folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace

std::vector<std::string> nearest_names(std::string_view wanted,
                                       const std::vector<std::string>& names, std::size_t limit) {
    // Short words may differ by 2 edits and longer ones by a third of their length: 5 letters
    // allow 2, 12 allow 4.
    const std::size_t farthest = std::max<std::size_t>(2, wanted.size() / 3);
    std::vector<std::pair<std::size_t, const std::string*>> close;
    for (const std::string& name : names) {
        const std::size_t distance = edit_distance(wanted, name);
        if (distance <= farthest) {
            close.emplace_back(distance, &name);
        }
    }
    // A stable sort keeps names at equal distance in the order given.
    std::stable_sort(close.begin(), close.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> result;
    for (std::size_t i = 0; i < close.size() && i < limit; ++i) {
        result.push_back(*close[i].second);
    }
    return result;
}

}  // namespace zuldt::cli
