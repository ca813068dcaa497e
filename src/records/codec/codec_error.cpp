// SPDX-License-Identifier: MIT
#include <zuldt_records.hpp>

namespace zuldt {

// A code page's name comes from the user: it is shown printable.
CodecError::CodecError(const std::string& message) : std::runtime_error(printable(message)) {}

}  // namespace zuldt
