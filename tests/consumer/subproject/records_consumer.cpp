// SPDX-License-Identifier: MIT
// Decodes one record through the record layer and converts through the core
// directly: both reached through their targets' aliases.
#include <zulcore.h>

#include <cstdio>
#include <string>
#include <zuldt_records.hpp>

int main() {
    const zuldt::Layout layout = zuldt::read_copybook(
        "       01 REC.\n"
        "          05 AMOUNT PIC S9(3)V99 COMP-3.\n",
        "inline.cpy");
    const zuldt::RecordCodec codec(layout, zuldt::CodecOptions{});
    const unsigned char record[3] = {0x01, 0x25, 0x0D};
    zuldt::DecodedRecord decoded;
    if (!codec.decode(record, sizeof record, 1, 0, decoded) || decoded.value(0) != "-12.50") {
        std::printf("unexpected record value: %s\n", std::string(decoded.value(0)).c_str());
        return 1;
    }

    std::uint32_t converter = ZULCORE_INVALID_CONVERTER;
    if (CoreConverterCreate(&converter, 0) != ZULCORE_OK) {
        std::printf("no converter\n");
        return 1;
    }
    std::printf("records_consumer: %s\n", std::string(decoded.value(0)).c_str());
    return 0;
}
