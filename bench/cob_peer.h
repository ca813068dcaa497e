// SPDX-License-Identifier: MIT
// The peer: GnuCOBOL's runtime, driven through its installed C header the
// way a compiled COBOL MOVE drives it. Each field is a cob_field over caller
// bytes with an attribute of its own.
#pragma once

#include <cstddef>

#include <libcob.h>

namespace zuldt_bench {

// cob_init and one module, which cob_move consults for its sign rules.
void StartCobRuntime();

class CobField {
public:
    // PIC S9(digits)V9(scale) COMP-3: (digits + 2) / 2 bytes.
    static CobField Packed(unsigned char* data, std::size_t bytes, int scale);
    // PIC S9(digits)V9(scale) DISPLAY, trailing overpunched sign: the zoned
    // form in the runtime's own (ASCII) code.
    static CobField Zoned(unsigned char* data, std::size_t digits, int scale);
    // PIC S9(digits)V9(scale) SIGN LEADING SEPARATE: signed text.
    static CobField SignedText(unsigned char* data, std::size_t digits, int scale);
    // PIC S9(digits) COMP, big-endian, of 2 or 4 bytes.
    static CobField Binary(unsigned char* data, std::size_t bytes, std::size_t digits);

    cob_field* get() noexcept { return &field_; }
    void Point(unsigned char* data) noexcept { field_.data = data; }

    CobField(const CobField& other) noexcept : attr_(other.attr_), field_(other.field_) {
        field_.attr = &attr_;
    }
    CobField& operator=(const CobField&) = delete;

private:
    CobField(unsigned short type, std::size_t size, unsigned char* data, std::size_t digits,
             int scale, unsigned short flags) noexcept;

    cob_field_attr attr_;
    cob_field field_;
};

}  // namespace zuldt_bench
