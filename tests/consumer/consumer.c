// SPDX-License-Identifier: MIT
/* Links zuldt and makes calls that need every part of it that loading sets
   up: the decimal separator (the tests run it under LC_ALL=C, so a full
   stop), the converter for the UTF-16 functions, and the core. */
#include <stdio.h>
#include <string.h>

#include <zuldt.h>

#define ZULDT_TEXT(x) #x
#define ZULDT_NUMBER_TEXT(x) ZULDT_TEXT(x)

int main(void) {
    static const unsigned char binary[2] = {0xFC, 0x18};
    static const unsigned char packed[3] = {0x01, 0x25, 0x0D};
    static const DataTransformWideChar expected_wide[6] = {'-', '0', '1', '0', '0', '0'};
    const char* numbers = ZULDT_NUMBER_TEXT(ZULDT_VERSION_MAJOR) "." ZULDT_NUMBER_TEXT(
        ZULDT_VERSION_MINOR) "." ZULDT_NUMBER_TEXT(ZULDT_VERSION_PATCH);
    char text[7] = {0};
    char decimal[8] = {0};
    DataTransformWideChar wide[6] = {0};

    if (zulDT_Bin2ToASCII6(text, binary) != DT_OK || strcmp(text, "-01000") != 0) {
        printf("unexpected binary text: %s\n", text);
        return 1;
    }
    if (zulDT_PackedToASCII(decimal, packed, 3, 2) != DT_OK || strcmp(decimal, "-012.50") != 0) {
        printf("unexpected packed text: %s\n", decimal);
        return 1;
    }
    if (zulDT_Bin2ToWide6(wide, binary) != DT_OK ||
        memcmp(wide, expected_wide, sizeof expected_wide) != 0) {
        printf("unexpected UTF-16 text\n");
        return 1;
    }
    if (strcmp(numbers, ZULDT_VERSION_STRING) != 0) {
        printf("version macros disagree: %s and %s\n", numbers, ZULDT_VERSION_STRING);
        return 1;
    }
#ifdef ZULDT_EXPECTED_VERSION
    if (strcmp(ZULDT_VERSION_STRING, ZULDT_EXPECTED_VERSION) != 0) {
        printf("header version %s, package version %s\n", ZULDT_VERSION_STRING,
               ZULDT_EXPECTED_VERSION);
        return 1;
    }
#endif
    printf("consumer: %s %s %s\n", text, decimal, ZULDT_VERSION_STRING);
    return 0;
}
