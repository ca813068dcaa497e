// SPDX-License-Identifier: MIT
// What a field writer of the library returned, in the record layer's terms.
// A writer's status is a code or the position of a refused character, and
// 8 and 111 can be either: the writer is then called again on the same text
// with one more leading blank, which the grammar allows. A position moves by
// one, a code does not.
#pragma once

#include <zuldt.h>

#include <cstdint>

#include "fields/field_plan.h"
#include "fields/number_text.h"

namespace zuldt {
namespace records {

// `write(text)` calls the writer on a NUL-terminated text and returns its
// status. Only the packed and zoned writers can return both NO_MEMORY and
// OVERFLOW and reach positions 8 and 111.
template <typename Writer>
FieldFault judge_decimal_writer(const LibraryNumber& number, Writer&& write) {
    std::uint32_t status = write(number.text());
    if (status == DT_OK) {
        return {};
    }
    bool is_code = false;
    if (status == DT_ERR_NO_MEMORY || status == DT_ERR_OVERFLOW) {
        const std::uint32_t again = write(number.text_with_one_more_blank());
        if (again == DT_OK) {
            return {};  // the first call could not get its scratch
        }
        is_code = again != status + 1;
    }
    FieldFault f;
    if (is_code) {
        f = status == DT_ERR_OVERFLOW ? fault(Status::Overflow, FaultReason::ValueOverflow, 0)
                                      : fault(Status::NoMemory, FaultReason::NoMemory, 0);
    } else {
        // DT_ERR_NULL_POINTER cannot come back: no pointer is null. So
        // 4014 is a position too.
        f = fault(Status::Position, FaultReason::NotANumberCharacter,
                  number.value_position(status));
    }
    f.library_status = status;
    return f;
}

}  // namespace records
}  // namespace zuldt
