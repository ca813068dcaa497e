// SPDX-License-Identifier: MIT
/*
 * zulcore: core services for the zul libraries.
 *
 * Three services, each safe to call from any number of threads at once:
 *   - trace: entry and exit records, off unless ZULCORE_TRACE names a sink;
 *   - message report: one line per message, to stderr or to ZULCORE_LOG;
 *   - converter: narrow text in the user's code page to and from UTF-16.
 *
 * Every operation returns a uint32_t status: 0 for success, else one of the
 * ZULCORE_ERR_ values below. They lie in a range of their own so that a
 * caller that passes them on never confuses them with its own statuses.
 *
 * Valid C99 and C++.
 */
#ifndef ZULCORE_H
#define ZULCORE_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(ZULCORE_BUILDING)
#define ZULCORE_API __declspec(dllexport)
#else
#define ZULCORE_API __declspec(dllimport)
#endif
#else
#define ZULCORE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One UTF-16 code unit. */
#if defined(__cplusplus)
typedef char16_t CoreWideChar;
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#include <uchar.h>
typedef char16_t CoreWideChar;
#else
typedef uint16_t CoreWideChar;
#endif

/* Statuses. The values are fixed and never renumbered. */
#define ZULCORE_OK 0u
/* The handle names no registration or converter (65535 among them). */
#define ZULCORE_ERR_INVALID_HANDLE 0x5A430001u
/* A character has no form in the target code page, or the source holds a
   sequence that is not valid in its own encoding (an unpaired surrogate, a
   malformed UTF-8 sequence). */
#define ZULCORE_ERR_UNMAPPABLE 0x5A430002u
/* The destination cannot hold the whole result. Nothing is written past the
   capacity given; what stands below it is unspecified. */
#define ZULCORE_ERR_DESTINATION_TOO_SMALL 0x5A430003u
/* An argument is outside the operation's contract: a required pointer that
   is null, `options` that is not 0, `reserved` that is not null. */
#define ZULCORE_ERR_INVALID_ARGUMENT 0x5A430004u
/* The user's locale names a code page that the converter cannot serve. */
#define ZULCORE_ERR_UNSUPPORTED_CODE_PAGE 0x5A430005u
/* A fixed table (registrations, converters) is full. */
#define ZULCORE_ERR_TABLE_FULL 0x5A430006u

/* The handle value that no converter ever has. */
#define ZULCORE_INVALID_CONVERTER 0xFFFFu

/* ---- Trace -------------------------------------------------------------- */

/* Registers a product/component pair and fills *handle with a nonzero value
   that the records name it by. The two strings are copied (at most 63 bytes
   each are kept, control characters shown as '?'). At most 64
   registrations are held at once; one more is ZULCORE_ERR_TABLE_FULL.
   Tracing is chosen once, when zulcore loads: ZULCORE_TRACE=stderr, or a
   file path that is opened for append; unset or empty, tracing is off. */
ZULCORE_API uint32_t CoreTraceRegister(const char* product, const char* component,
                                       uintptr_t* handle);

/* Hands a registration back; later records under the handle are refused,
   even once the registration's place has been taken by a new one. */
ZULCORE_API uint32_t CoreTraceUnregister(uintptr_t handle);

/* One entry or exit record, written as one line:
     <UTC time> pid=<pid> tid=<tid> <product>/<component> entry <id>[ value=<value>][ text=<text>]
   The value and text are kept only when they are nonzero or non-empty (text
   may be null); a line longer than 511 bytes is cut. With tracing off a
   record costs one load and one branch and returns ZULCORE_OK without
   looking at the handle; with tracing on an unknown handle is
   ZULCORE_ERR_INVALID_HANDLE. */
ZULCORE_API uint32_t CoreTraceEntry(uintptr_t handle, uint8_t id, const char* text, uint32_t value);
ZULCORE_API uint32_t CoreTraceExit(uintptr_t handle, uint8_t id, const char* text, uint32_t value);

/* ---- Message report ----------------------------------------------------- */

/* Names the component that makes a report. The two integers are kept for the
   component's own use; the report prints the name only. */
typedef struct CoreComponentDescriptor {
    const char* name;
    int32_t major;
    int32_t minor;
} CoreComponentDescriptor;

/* The message catalogue of zulcore. A report passes its address as
   `reference`; message numbers are looked up in it. */
typedef struct CoreMessageCatalogue CoreMessageCatalogue;
ZULCORE_API extern const CoreMessageCatalogue CoreLogReference;

/* Writes one line to stderr, or to the file ZULCORE_LOG names (read when
   zulcore loads, opened for append):
     <UTC time> pid=<pid> tid=<tid> <name> message <number>[: <text>][ inserts=<hex>,...]
   The text comes from the catalogue that `reference` names; a number unknown
   there, or a reference other than &CoreLogReference, is printed without
   text. `severity` and `flags` are accepted for interface compatibility. The
   first insertCount inserts (at most five) are printed in hex unless all of
   them are 0. A null component or component name is
   ZULCORE_ERR_INVALID_ARGUMENT. */
ZULCORE_API uint32_t CoreLogMessage(uint32_t severity, const CoreComponentDescriptor* component,
                                    const void* reference, uint32_t message, uint32_t insertCount,
                                    uintptr_t insert1, uintptr_t insert2, uintptr_t insert3,
                                    uintptr_t insert4, uintptr_t insert5, uint32_t flags);

/* ---- Converter ---------------------------------------------------------- */

/* Creates a converter for the narrow code page of the user's locale, as the
   environment (LC_ALL, LC_CTYPE, LANG) names it at the call; the locale of
   the process is neither read nor changed. A locale that cannot be loaded
   counts as the C locale (ASCII). Served: UTF-8, and any stateless
   single-byte code page the C library's iconv knows (ISO-8859-1,
   ISO-8859-15, CP1252, ASCII, ...); other code pages are
   ZULCORE_ERR_UNSUPPORTED_CODE_PAGE. On Windows the code page is the
   process's ANSI code page (GetACP), any of them, multi-byte ones
   included, converted by the system without best-fit replacements. Creating a converter for a code
   page that has one already gives the same handle; at most 8 code pages are served in a process,
   one more is ZULCORE_ERR_TABLE_FULL. A handle is never 0 nor ZULCORE_INVALID_CONVERTER, and stays
   valid for the life of the process. `options` must be 0. On failure *handle is left as it was.

   The three conversions below may be called on one handle from any number
   of threads at once. In each, a null source or target is accepted only
   with a length of 0. A byte or unit with no mapping, or malformed input,
   is ZULCORE_ERR_UNMAPPABLE; a target that cannot hold the whole result is
   ZULCORE_ERR_DESTINATION_TOO_SMALL. Nothing is ever written past the
   capacity given. In UTF-8 a unit from U+0800 up takes 3 bytes, a
   surrogate pair 4. */
ZULCORE_API uint32_t CoreConverterCreate(uint32_t* handle, uint32_t options);

/* Converts sourceBytes narrow bytes to UTF-16 at the start of target, which
   holds targetUnits units. Characters above U+FFFF become surrogate pairs.
   `state` must not be null: *state is the shift state, 0 at the start; the
   code pages served are stateless and set it to 0. `reserved` must be null
   (as in the two conversions below). */
ZULCORE_API uint32_t CoreNarrowToWide(uint32_t handle, const char* source, uint32_t sourceBytes,
                                      CoreWideChar* target, uint32_t targetUnits, uint32_t* state,
                                      void* reserved);

/* Converts sourceUnits UTF-16 units to narrow text in target, which holds
   targetBytes bytes. No terminator is written. */
ZULCORE_API uint32_t CoreWideToNarrowCounted(uint32_t handle, const CoreWideChar* source,
                                             uint32_t sourceUnits, uint32_t targetBytes,
                                             char* target, void* reserved);

/* Converts the NUL-terminated UTF-16 source to narrow text with its NUL in
   target, which holds targetBytes bytes, the NUL included (so 0 is always
   ZULCORE_ERR_DESTINATION_TOO_SMALL). The source must not be null. */
ZULCORE_API uint32_t CoreWideToNarrow(uint32_t handle, const CoreWideChar* source,
                                      uint32_t targetBytes, char* target, void* reserved);

#ifdef __cplusplus
}
#endif

#endif /* ZULCORE_H */
