// SPDX-License-Identifier: MIT
// The decimal separator the field library writes and reads. The library
// fixes it from the environment when it is loaded, so it is learned once
// from the library itself rather than from the locale.
#pragma once

namespace zuldt {
namespace records {

char library_decimal_separator() noexcept;

}  // namespace records
}  // namespace zuldt
