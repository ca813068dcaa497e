// SPDX-License-Identifier: MIT
#include "cob_peer.h"

namespace zuldt_bench {

namespace {
// Starts the GnuCOBOL runtime and describes caller bytes as COBOL fields for it. StartCobRuntime
// comes before any move; the factories only fill in descriptors and never touch or own the bytes.
cob_module* g_module = nullptr;
cob_global* g_global = nullptr;
}  // namespace

void StartCobRuntime() {
    cob_init(0, nullptr);
    cob_module_global_enter(&g_module, &g_global, 0, 0, nullptr);
}

// The field points at the attribute inside the same object, so a copy has to point its field at
// its own attribute.
CobField::CobField(unsigned short type, std::size_t size, unsigned char* data, std::size_t digits,
                   int scale, unsigned short flags) noexcept
    : attr_{type, static_cast<unsigned short>(digits), static_cast<short>(scale), flags, nullptr},
      field_{size, data, &attr_} {}

CobField CobField::Packed(unsigned char* data, std::size_t bytes, int scale) {
    return CobField(COB_TYPE_NUMERIC_PACKED, bytes, data, 2 * bytes - 1, scale, COB_FLAG_HAVE_SIGN);
}

CobField CobField::Zoned(unsigned char* data, std::size_t digits, int scale) {
    return CobField(COB_TYPE_NUMERIC_DISPLAY, digits, data, digits, scale, COB_FLAG_HAVE_SIGN);
}

CobField CobField::SignedText(unsigned char* data, std::size_t digits, int scale) {
    // The separate sign takes a byte of storage but is no digit, so the size is one more than the
    // digit count.
    return CobField(COB_TYPE_NUMERIC_DISPLAY, digits + 1, data, digits, scale,
                    COB_FLAG_HAVE_SIGN | COB_FLAG_SIGN_SEPARATE | COB_FLAG_SIGN_LEADING);
}

CobField CobField::Binary(unsigned char* data, std::size_t bytes, std::size_t digits) {
    return CobField(COB_TYPE_NUMERIC_BINARY, bytes, data, digits, 0,
                    COB_FLAG_HAVE_SIGN | COB_FLAG_BINARY_SWAP);
}

}  // namespace zuldt_bench
