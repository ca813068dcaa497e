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

#ifdef __cplusplus
}
#endif

#endif /* ZULDT_H */
