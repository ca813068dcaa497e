// SPDX-License-Identifier: MIT
#include <zuldt_records.hpp>

#include <string>
#include <utility>

namespace zuldt {

namespace {

// Without a line (an unreadable file, an option naming nothing) there is no
// column either, and "file:0:0:" would only look like a position.
std::string message_of(const SourcePosition& where, const std::string& reason) {
    std::string message = where.file.empty() ? std::string("copybook") : where.file;
    if (where.line != 0) {
        message += ':' + std::to_string(where.line) + ':' + std::to_string(where.column);
    }
    message += ": ";
    message += reason;
    return message;
}

}  // namespace

LayoutError::LayoutError(SourcePosition where, std::string reason)
    : std::runtime_error(message_of(where, reason)),
      where_(std::move(where)),
      reason_(std::move(reason)) {}

}  // namespace zuldt
