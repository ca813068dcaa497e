// SPDX-License-Identifier: MIT
#include "zuldt_records.hpp"

namespace zuldt {

const char* status_name(Status status) {
    switch (status) {
        case Status::Ok:
            return "OK";
        case Status::Position:
            return "POSITION";
        case Status::Overflow:
            return "DT_ERR_OVERFLOW";
        case Status::NoMemory:
            return "DT_ERR_NO_MEMORY";
        case Status::BadSign:
            return "BAD_SIGN";
        case Status::UnpreferredSign:
            return "UNPREFERRED_SIGN";
        case Status::TooManyDigits:
            return "TOO_MANY_DIGITS";
        case Status::Unmappable:
            return "UNMAPPABLE";
        case Status::TextTooLong:
            return "TEXT_TOO_LONG";
        case Status::NotANumber:
            return "NOT_A_NUMBER";
        case Status::TooManyDecimals:
            return "TOO_MANY_DECIMALS";
        case Status::MissingValue:
            return "MISSING_VALUE";
        case Status::UnexpectedValue:
            return "UNEXPECTED_VALUE";
        case Status::BadCounter:
            return "BAD_COUNTER";
        case Status::ShortRecord:
            return "SHORT_RECORD";
        case Status::LongRecord:
            return "LONG_RECORD";
        case Status::BadDescriptor:
            return "BAD_DESCRIPTOR";
        case Status::UnknownSegment:
            return "UNKNOWN_SEGMENT";
        case Status::BadCompressedData:
            return "BAD_COMPRESSED_DATA";
        case Status::BadFloat:
            return "BAD_FLOAT";
        case Status::ZeroNotBlank:
            return "ZERO_NOT_BLANK";
    }
    return "UNKNOWN_STATUS";
}

}  // namespace zuldt
