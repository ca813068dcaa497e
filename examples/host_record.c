// SPDX-License-Identifier: MIT
/*
 * Takes one record as the host sends it, converts each field to PC text and
 * back, and prints both sides. Written in C, as many callers are.
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <zuldt.h>

/* The record's layout: offsets and sizes of its fields. */
enum {
    kCustomerOffset = 0, /* Bin4: customer number */
    kCustomerSize = 4,
    kQuantityOffset = 4, /* Bin2: quantity ordered, may be negative */
    kQuantitySize = 2,
    kKeyOffset = 6, /* raw key bytes, shown as hex */
    kKeySize = 6,
    kNameOffset = 12, /* EBCDIC text */
    kNameSize = 8,
    kAmountOffset = 20, /* Packed: amount, two digits after the separator */
    kAmountSize = 3,
    kAmountDecimals = 2,
    kStockOffset = 23, /* Zoned: stock change, may be negative */
    kStockSize = 3,
    kRecordSize = 26
};

static const unsigned char kHostRecord[kRecordSize] = {
    0x00, 0x01, 0xE2, 0x40,                         /* 123456 */
    0xFF, 0x85,                                     /* -123 */
    0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F,             /* key */
    0xE9, 0xE4, 0xD3, 0xC4, 0xE3, 0x40, 0xC3, 0xD6, /* "ZULDT CO" in EBCDIC */
    0x12, 0x34, 0x5D,                               /* -123.45 */
    0xF1, 0xF2, 0xD3                                /* -123 */
};

static void PrintBytes(const char* label, const unsigned char* bytes, size_t count) {
    size_t i;
    printf("%-28s", label);
    for (i = 0; i < count; ++i) {
        printf("%02X ", bytes[i]);
    }
    printf("\n");
}

static int Check(const char* what, DataTransformStatus status) {
    if (status != DT_OK) {
        printf("%s failed with status %lu\n", what, (unsigned long)status);
        return 1;
    }
    return 0;
}

int main(void) {
    unsigned char back[kRecordSize];
    char text[64];
    unsigned char pcOrder[4];
    int failures = 0;
    DataTransformStatus status;

    PrintBytes("host record:", kHostRecord, kRecordSize);
    memset(back, 0, sizeof back);

    /* Customer number: host Bin4 to text, and to PC byte order and back. */
    failures += Check("Bin4ToASCII11", zulDT_Bin4ToASCII11(text, kHostRecord + kCustomerOffset));
    printf("%-28s%.11s\n", "customer (Bin4 as text):", text);
    failures += Check("Bin4ToBin4", zulDT_Bin4ToBin4(pcOrder, kHostRecord + kCustomerOffset));
    PrintBytes("customer in PC order:", pcOrder, kCustomerSize);
    failures += Check("Bin4ToBin4", zulDT_Bin4ToBin4(back + kCustomerOffset, pcOrder));

    /* Quantity: host Bin2 to text, and to PC byte order and back. */
    failures += Check("Bin2ToASCII6", zulDT_Bin2ToASCII6(text, kHostRecord + kQuantityOffset));
    printf("%-28s%.6s\n", "quantity (Bin2 as text):", text);
    failures += Check("Bin2ToBin2", zulDT_Bin2ToBin2(pcOrder, kHostRecord + kQuantityOffset));
    failures += Check("Bin2ToBin2", zulDT_Bin2ToBin2(back + kQuantityOffset, pcOrder));

    /* Key: bytes to hex text and back. */
    failures += Check("HexToASCII", zulDT_HexToASCII(text, kHostRecord + kKeyOffset, kKeySize));
    printf("%-28s%.12s\n", "key (hex text):", text);
    failures += Check("ASCIIToHex", zulDT_ASCIIToHex(back + kKeyOffset, text, kKeySize));

    /* Name: EBCDIC checked for control bytes and copied. */
    failures += Check("EBCDICToEBCDIC", zulDT_EBCDICToEBCDIC(back + kNameOffset,
                                                             kHostRecord + kNameOffset, kNameSize));

    /* Amount: packed to text with the user's separator, and back. The text
       carries no NUL, so one is added before it is read back. */
    failures += Check("PackedToASCII", zulDT_PackedToASCII(text, kHostRecord + kAmountOffset,
                                                           kAmountSize, kAmountDecimals));
    text[2 * kAmountSize + 1] = '\0';
    printf("%-28s%s\n", "amount (packed as text):", text);
    failures += Check("ASCIIToPacked", zulDT_ASCIIToPacked(back + kAmountOffset, text, kAmountSize,
                                                           kAmountDecimals));

    /* Stock change: zoned to text and back. */
    failures +=
        Check("ZonedToASCII", zulDT_ZonedToASCII(text, kHostRecord + kStockOffset, kStockSize, 0));
    text[kStockSize + 1] = '\0';
    printf("%-28s%s\n", "stock (zoned as text):", text);
    failures += Check("ASCIIToZoned", zulDT_ASCIIToZoned(back + kStockOffset, text, kStockSize, 0));

    PrintBytes("record rebuilt from text:", back, kRecordSize);
    if (memcmp(back, kHostRecord, kRecordSize) != 0) {
        printf("the rebuilt record differs from the host record\n");
        ++failures;
    }

    /* Refusals name the offending position. */
    status = zulDT_ASCIIToHex(pcOrder, "0A1G", 2);
    printf("%-28s%lu (the 4th character, G)\n", "hex text 0A1G refused at:", (unsigned long)status);
    {
        static const unsigned char kBadName[4] = {0xC1, 0xC2, 0x15, 0xC3};
        unsigned char copy[4];
        status = zulDT_EBCDICToEBCDIC(copy, kBadName, 4);
        printf("%-28s%lu (the control byte 15)\n",
               "EBCDIC C1 C2 15 C3 refused:", (unsigned long)status);
    }

    if (failures != 0) {
        printf("%d conversions failed\n", failures);
        return 1;
    }
    printf("all fields converted and back\n");
    return 0;
}
