// SPDX-License-Identifier: MIT
#include <zuldt_records.hpp>

#include <string>
#include <utility>

namespace zuldt {

namespace {

// Without a line (an unreadable file, an option naming nothing) there is no
// column either, and "file:0:0:" would only look like a position.
std::string message_of(const SourcePosition& where, const std::string& reason) {
    std::string message = where.file.empty() ? std::string("copybook") : printable(where.file);
    if (where.line != 0) {
        message += ':' + std::to_string(where.line) + ':' + std::to_string(where.column);
    }
    message += ": ";
    message += reason;
    return message;
}

}  // namespace

// The reason may quote copybook text: it is kept printable, so that no
// control byte reaches a terminal and no NUL cuts what() short.
LayoutError::LayoutError(SourcePosition where, const std::string& reason)
    : std::runtime_error(message_of(where, printable(reason))),
      where_(std::move(where)),
      reason_(printable(reason)) {}

}  // namespace zuldt
