// SPDX-License-Identifier: MIT
/*
 * zuldt: host data transforms.
 *
 * Each function handles one field of a host record: big-endian binary
 * integers, packed and zoned decimal, EBCDIC bytes, and hexadecimal text.
 * Every call works on caller-owned buffers, reads and writes no byte beyond
 * the ones its comment names, and returns a DataTransformStatus.
 *
 * A status is DT_OK, one of the DT_ERR_ codes, or the bare 1-based position
 * of the source byte or character that caused a refusal. A position can equal
 * a code's value (8, 111, 4014): only the set of statuses that the called
 * function can return tells them apart, and each comment below lists it.
 *
 * Host bytes are unsigned char, narrow text is char in the process's code
 * page, and UTF-16 text is DataTransformWideChar. Outputs are fixed-width and
 * carry no terminating NUL.
 *
 * Any number of threads may call any function at once.
 *
 * Valid C99 and C++.
 */
#ifndef ZULDT_H
#define ZULDT_H

/* The release this header belongs to. The build refuses a header whose
   version differs from the project's. */
#define ZULDT_VERSION_MAJOR 1
#define ZULDT_VERSION_MINOR 0
#define ZULDT_VERSION_PATCH 0
#define ZULDT_VERSION_STRING "1.0.0"

#include <stdint.h>

#if defined(_WIN32)
#if defined(ZULDT_BUILDING)
#define ZULDT_API __declspec(dllexport)
#else
#define ZULDT_API __declspec(dllimport)
#endif
#else
#define ZULDT_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t DataTransformStatus;

/* The values are fixed and never renumbered. */
#define DT_OK 0u
#define DT_ERR_NO_MEMORY 8u
#define DT_ERR_OVERFLOW 111u
#define DT_ERR_NULL_POINTER 4014u

/* One UTF-16 code unit. */
#if defined(__cplusplus)
typedef char16_t DataTransformWideChar;
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#include <uchar.h>
typedef char16_t DataTransformWideChar;
#else
typedef uint16_t DataTransformWideChar;
#endif

/*
 * Every function tests `target` and `source` first: either null gives
 * DT_ERR_NULL_POINTER before any other parameter is looked at, and nothing is
 * read or written.
 */

/* ---- Binary integers ---------------------------------------------------- */

/* Reverses the 2 bytes of `source` into `target`: host Bin2 to PC order and
   back. `target` may equal `source`. Returns DT_OK or DT_ERR_NULL_POINTER. */
ZULDT_API DataTransformStatus zulDT_Bin2ToBin2(unsigned char* target, const unsigned char* source);

/* Reverses the 4 bytes of `source` into `target`: host Bin4 to PC order and
   back. `target` may equal `source`. Returns DT_OK or DT_ERR_NULL_POINTER. */
ZULDT_API DataTransformStatus zulDT_Bin4ToBin4(unsigned char* target, const unsigned char* source);

/* Reads the big-endian signed 16-bit integer at `source` (2 bytes) and writes
   6 characters to `target`: "-" or "0", then the magnitude zero-padded to 5
   digits (-32768 gives "-32768", 12 gives "000012").
   Returns DT_OK or DT_ERR_NULL_POINTER. */
ZULDT_API DataTransformStatus zulDT_Bin2ToASCII6(char* target, const unsigned char* source);

/* Reads the big-endian signed 32-bit integer at `source` (4 bytes) and writes
   11 characters to `target`: "-" or "0", then the magnitude zero-padded to 10
   digits. Returns DT_OK or DT_ERR_NULL_POINTER. */
ZULDT_API DataTransformStatus zulDT_Bin4ToASCII11(char* target, const unsigned char* source);

/* Reads the 6-character field at `source` (a NUL ends it early; nothing after
   the 6th character is read, so no terminator is needed) as a signed decimal
   integer in the integer form of the text grammar described at
   zulDT_ASCIIToPacked, where blanks, a sign and leading zeros each take one
   of the 6 places, and writes it as a big-endian signed 16-bit integer to
   `target` (2 bytes). A field of blanks only, or of a sign and blanks, is 0.
   `target` is written only on DT_OK. DT_ERR_OVERFLOW when all 6 characters
   are digits or the value lies outside -32768 to 32767. The decimal
   separator is an offending character here.
   Returns DT_OK, DT_ERR_NULL_POINTER, DT_ERR_OVERFLOW or a position. */
ZULDT_API DataTransformStatus zulDT_ASCII6ToBin2(unsigned char* target, const char* source);

/* The same for the 11-character field at `source` and a big-endian signed
   32-bit integer in `target` (4 bytes): DT_ERR_OVERFLOW when all 11
   characters are digits or the value lies outside -2147483648 to
   2147483647. `target` is written only on DT_OK.
   Returns DT_OK, DT_ERR_NULL_POINTER, DT_ERR_OVERFLOW or a position. */
ZULDT_API DataTransformStatus zulDT_ASCII11ToBin4(unsigned char* target, const char* source);

/* ---- Hex text and EBCDIC ------------------------------------------------ */

/* Writes 2 x `length` upper-case hex characters to `target`, two for each of
   the `length` bytes of `source`, high nibble first. `length` may be 0 and
   stays below 2^31. Returns DT_OK or DT_ERR_NULL_POINTER. */
ZULDT_API DataTransformStatus zulDT_HexToASCII(char* target, const unsigned char* source,
                                               uint32_t length);

/* Reads exactly 2 x `length` hex characters of `source` (0-9, A-F, a-f; no
   blanks, no terminator needed) and writes the `length` bytes they spell to
   `target`, in one pass. At the first other character it stops and returns
   that character's 1-based position; the bytes assembled before it stay, and
   a pair cut short leaves its high nibble with a low nibble of 0.
   Returns DT_OK, DT_ERR_NULL_POINTER or a position. */
ZULDT_API DataTransformStatus zulDT_ASCIIToHex(unsigned char* target, const char* source,
                                               uint32_t length);

/* Checks the `length` EBCDIC bytes of `source` and copies them to `target` in
   one pass. A byte below 0x40 (a control code) stops the pass: its 1-based
   position is returned and the bytes before it have been copied.
   Returns DT_OK, DT_ERR_NULL_POINTER or a position. */
ZULDT_API DataTransformStatus zulDT_EBCDICToEBCDIC(unsigned char* target,
                                                   const unsigned char* source, uint32_t length);

/* ---- Packed decimal ----------------------------------------------------- */

/*
 * A packed field of `length` bytes holds 2 x `length` - 1 digit nibbles
 * (0-9), most significant first, and a sign nibble, the low half of its last
 * byte. Host sign nibbles: D or B negative, any other value non-negative.
 * The PC form (ASCIIPacked) has the same digits with the sign nibble 3
 * (non-negative) or B (negative). The readers below check the digit nibbles
 * in one pass from the first byte and copy as they go: a bad byte stops the
 * pass, its 1-based position is returned, and the target holds copies of the
 * bytes before it and nothing at or after it. A `length` of 0 reads and
 * writes nothing and returns DT_OK.
 */

/* Checks the packed field at `source` and copies it unchanged to `target`
   (`length` bytes each). The sign nibble is not examined.
   Returns DT_OK, DT_ERR_NULL_POINTER or a position. */
ZULDT_API DataTransformStatus zulDT_PackedToPacked(unsigned char* target,
                                                   const unsigned char* source, uint32_t length);

/* Checks the ASCIIPacked field at `source` and copies it unchanged, sign
   nibble included, to `target` (`length` bytes each). A sign nibble other
   than 3 or B returns `length` after the whole field has been copied.
   Returns DT_OK, DT_ERR_NULL_POINTER or a position. */
ZULDT_API DataTransformStatus zulDT_ASCIIPackedToPacked(unsigned char* target,
                                                        const unsigned char* source,
                                                        uint32_t length);

/* Checks the packed field at `source` and copies it to `target` (`length`
   bytes each) with its sign nibble rewritten: B for D or B, 3 for any other
   value. Returns DT_OK, DT_ERR_NULL_POINTER or a position. */
ZULDT_API DataTransformStatus zulDT_PackedToASCIIPacked(unsigned char* target,
                                                        const unsigned char* source,
                                                        uint32_t length);

/* Checks the packed field at `source` (`length` bytes) and writes it to
   `target` as text: "-" (sign nibble D or B) or "0", then all
   2 x `length` - 1 digits, with the user's decimal separator before the last
   `decimalPosition` digits when `decimalPosition` lies from 1 to
   2 x `length` - 1. That is 2 x `length` + 1 characters with the separator,
   2 x `length` without it (`decimalPosition` 0, negative or too large); no
   NUL. A bad byte writes no text: `target` then holds the raw bytes before
   it. Returns DT_OK, DT_ERR_NULL_POINTER or a position. */
ZULDT_API DataTransformStatus zulDT_PackedToASCII(char* target, const unsigned char* source,
                                                  uint32_t length, int32_t decimalPosition);

/*
 * The text grammar of the functions that read a number from text. Blanks are
 * 0x20 only. The integer form (`decimalPosition` 0): blanks, at most one
 * sign (+ or -), blanks, then digits; leading zeros are free; blanks may
 * follow the digits, but a digit after such a blank is refused at the
 * position of the first blank. The separator form (any other
 * `decimalPosition`): blanks, a sign, blanks, then digits that carry the
 * user's decimal separator followed by exactly `decimalPosition` digits
 * (none when it is negative); the digits before the separator may be none;
 * blanks may follow only once the fraction is complete. Any other character
 * is refused at its own 1-based position, and so is the NUL that ends a text
 * without a digit or without its complete fraction. Too many significant
 * digits give DT_ERR_OVERFLOW; the scan stops at the character that ends it
 * and reads nothing after it.
 */

/* Reads the NUL-terminated text at `source` in the grammar above and writes
   it to `target` as a packed field of `length` bytes (at least 1) whose last
   `decimalPosition` digits are the fraction: digits right-aligned, sign
   nibble F (non-negative) or D (negative, also for -0). `target` is filled
   with 00 first, so every failure leaves it all 00. DT_ERR_OVERFLOW when the
   number has more than 2 x `length` - 1 significant digits. DT_ERR_NO_MEMORY
   when the call's scratch of 2 x `length` + 2 bytes cannot be had.
   Returns DT_OK, DT_ERR_NULL_POINTER, DT_ERR_NO_MEMORY, DT_ERR_OVERFLOW or a
   position. */
ZULDT_API DataTransformStatus zulDT_ASCIIToPacked(unsigned char* target, const char* source,
                                                  uint32_t length, int32_t decimalPosition);

/* ---- Zoned decimal ------------------------------------------------------ */

/*
 * A zoned field of `length` bytes holds one digit per byte, most significant
 * first. Host form (Zoned): every byte but the last is F0-F9; the last holds
 * its digit (0-9) in the low nibble and the sign in its zone, D or B negative
 * and any other zone non-negative. PC form (ASCIIZoned): every byte but the
 * last is 30-39; the last is 30-39 (non-negative) or B0-B9 (negative). The
 * readers below check the field in one pass from the first byte: a bad byte
 * stops the pass, its 1-based position is returned, and nothing at or after
 * it is written. A `length` of 0 reads and writes nothing and returns DT_OK.
 */

/* Checks the zoned field at `source` and copies it unchanged to `target`
   (`length` bytes each). The zone of the last byte is not examined. A bad
   byte leaves copies of the bytes before it.
   Returns DT_OK, DT_ERR_NULL_POINTER or a position. */
ZULDT_API DataTransformStatus zulDT_ZonedToZoned(unsigned char* target, const unsigned char* source,
                                                 uint32_t length);

/* Checks the zoned field at `source` and writes its ASCIIZoned form to
   `target` (`length` bytes each): F0-F9 become 30-39, and the last byte gets
   the zone B (zone D or B) or 3 (any other zone). A bad byte leaves plain
   copies of the bytes before it, unconverted.
   Returns DT_OK, DT_ERR_NULL_POINTER or a position. */
ZULDT_API DataTransformStatus zulDT_ZonedToASCIIZoned(unsigned char* target,
                                                      const unsigned char* source, uint32_t length);

/* Checks the ASCIIZoned field at `source` and writes its Zoned form to
   `target` (`length` bytes each) as it goes: 30-39 become F0-F9, and a last
   byte B0-B9 keeps its zone B. A bad byte leaves the converted bytes before
   it. Returns DT_OK, DT_ERR_NULL_POINTER or a position. */
ZULDT_API DataTransformStatus zulDT_ASCIIZonedToZoned(unsigned char* target,
                                                      const unsigned char* source, uint32_t length);

/* Checks the zoned field at `source` (`length` bytes) and writes it to
   `target` as text: "-" (zone D or B in the last byte) or "0", then the
   `length` digits, with the user's decimal separator before the last
   `decimalPosition` digits when `decimalPosition` lies from 1 to `length`.
   That is `length` + 2 characters with the separator, `length` + 1 without
   it (`decimalPosition` 0, negative or above `length`); no NUL. No byte past
   the field is read. A bad byte writes no text: `target` then holds the raw
   bytes before it. Returns DT_OK, DT_ERR_NULL_POINTER or a position. */
ZULDT_API DataTransformStatus zulDT_ZonedToASCII(char* target, const unsigned char* source,
                                                 uint32_t length, int32_t decimalPosition);

/* Reads the NUL-terminated text at `source` in the grammar described at
   zulDT_ASCIIToPacked and writes it to `target` as a zoned field of `length`
   bytes (at least 1) whose last `decimalPosition` digits are the fraction:
   digits right-aligned, zone F throughout, zone D in the last byte of a
   negative value (also for -0). `target` is filled with F0 first, so every
   failure leaves it all F0. DT_ERR_OVERFLOW when the number has more than
   `length` significant digits. DT_ERR_NO_MEMORY when the call's scratch
   cannot be had.
   Returns DT_OK, DT_ERR_NULL_POINTER, DT_ERR_NO_MEMORY, DT_ERR_OVERFLOW or a
   position. */
ZULDT_API DataTransformStatus zulDT_ASCIIToZoned(unsigned char* target, const char* source,
                                                 uint32_t length, int32_t decimalPosition);

/* ---- UTF-16 text ------------------------------------------------------- */

/*
 * The UTF-16 forms parse and format nothing themselves. An output function
 * runs its narrow counterpart into `target` and, when that succeeds,
 * converts the narrow text in place into UTF-16 through the core converter:
 * `target` must hold 2 bytes for each character the counterpart writes. An
 * input function converts the UTF-16 source into a narrow copy in scratch
 * and runs its counterpart on it.
 *
 * Each returns what its counterpart returns, plus DT_ERR_NO_MEMORY when its
 * scratch cannot be had (after one report to the core's message report),
 * plus the converter's own nonzero status, passed on unchanged (zulcore's
 * ZULCORE_ERR_ values: a character with no form in the other code page, a
 * destination too small). A counterpart's failure leaves narrow bytes, not
 * UTF-16, in `target`. Positions count the characters of the narrow copy;
 * they equal UTF-16 unit positions while every unit before the offending one
 * became one narrow byte.
 */

/* 6 UTF-16 units, as zulDT_Bin2ToASCII6 writes them. */
ZULDT_API DataTransformStatus zulDT_Bin2ToWide6(DataTransformWideChar* target,
                                                const unsigned char* source);

/* 11 UTF-16 units, as zulDT_Bin4ToASCII11 writes them. */
ZULDT_API DataTransformStatus zulDT_Bin4ToWide11(DataTransformWideChar* target,
                                                 const unsigned char* source);

/* 2 x `length` UTF-16 units, as zulDT_HexToASCII writes them. */
ZULDT_API DataTransformStatus zulDT_HexToWide(DataTransformWideChar* target,
                                              const unsigned char* source, uint32_t length);

/* The characters zulDT_PackedToASCII writes, as UTF-16 units: 2 x `length`,
   plus 1 where a separator is placed; 4 x `length` + 2 bytes always suffice. */
ZULDT_API DataTransformStatus zulDT_PackedToWide(DataTransformWideChar* target,
                                                 const unsigned char* source, uint32_t length,
                                                 int32_t decimalPosition);

/* The characters zulDT_ZonedToASCII writes, as UTF-16 units: `length` + 1,
   plus 1 where a separator is placed. */
ZULDT_API DataTransformStatus zulDT_ZonedToWide(DataTransformWideChar* target,
                                                const unsigned char* source, uint32_t length,
                                                int32_t decimalPosition);

/* zulDT_ASCII6ToBin2 on exactly 6 UTF-16 units (no terminator needed). */
ZULDT_API DataTransformStatus zulDT_Wide6ToBin2(unsigned char* target,
                                                const DataTransformWideChar* source);

/* zulDT_ASCII11ToBin4 on exactly 11 UTF-16 units (no terminator needed). */
ZULDT_API DataTransformStatus zulDT_Wide11ToBin4(unsigned char* target,
                                                 const DataTransformWideChar* source);

/* zulDT_ASCIIToHex on exactly 2 x `length` UTF-16 units. */
ZULDT_API DataTransformStatus zulDT_WideToHex(unsigned char* target,
                                              const DataTransformWideChar* source, uint32_t length);

/* zulDT_ASCIIToPacked on the NUL-terminated UTF-16 text at `source`. */
ZULDT_API DataTransformStatus zulDT_WideToPacked(unsigned char* target,
                                                 const DataTransformWideChar* source,
                                                 uint32_t length, int32_t decimalPosition);

/* zulDT_ASCIIToZoned on the NUL-terminated UTF-16 text at `source`. */
ZULDT_API DataTransformStatus zulDT_WideToZoned(unsigned char* target,
                                                const DataTransformWideChar* source,
                                                uint32_t length, int32_t decimalPosition);

#ifdef __cplusplus
}
#endif

#endif /* ZULDT_H */
