// What the packed and zoned writers share: the field filled, the text scanned
// into a scratch of the writer's, and the digits of the normalised text
// handed over from the right, where the field takes them.
#pragma once

#include <cstddef>
#include <cstdint>

#include <zuldt.h>

#include "kernel/scratch_buffer.h"

namespace zuldt {

// The digits of an accepted text, sign and separator left out; they stay in
// the scratch they were scanned into.
struct FieldDigits {
    bool negative;
    std::uint64_t count;
    const char* end;        // one past the rightmost digit
    const char* separator;  // null when the text has none
};

// Hands the digits out from the rightmost on, stepping over the separator.
class DigitsFromTheRight {
public:
    explicit DigitsFromTheRight(const FieldDigits& digits) noexcept
        : next_(digits.end), separator_(digits.separator) {}

    // The value of the next digit to the left; only as many calls as there
    // are digits.
    unsigned Next() noexcept {
        --next_;
        next_ -= static_cast<std::ptrdiff_t>(next_ == separator_);
        return static_cast<unsigned>(static_cast<unsigned char>(*next_) - '0');
    }

private:
    const char* next_;
    const char* separator_;
};

struct TextForField {
    DataTransformStatus status;
    FieldDigits digits;  // on DT_OK
};

// Takes `scratchBytes` into `scratch`, fills the `length` bytes of `target`
// with `fill` (also when no scratch was had, so that no failure leaves the
// caller's old bytes in the field), and scans `source` into the scratch in
// the form that `decimalPosition` selects, at `digitLimit`. A failed
// allocation is DT_ERR_NO_MEMORY, without a report.
TextForField ScanTextForField(ScratchBuffer& scratch, std::uint64_t scratchBytes,
                              unsigned char* target, std::uint32_t length, unsigned char fill,
                              const char* source, std::uint64_t digitLimit,
                              std::int32_t decimalPosition) noexcept;

}  // namespace zuldt
