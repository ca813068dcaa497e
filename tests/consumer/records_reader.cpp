// SPDX-License-Identifier: MIT
// Reads a gzip-compressed file of one record through an installed record
// layer: its static form must bring the decompressors it links with it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <zuldt_records.hpp>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: records_reader FILE.gz\n");
        return 2;
    }
    // S9(3)V99 is five digits, which with the sign nibble pack into three bytes: 01 25 0D reads as
    // -12.50, the value checked below.
    const zuldt::Layout layout = zuldt::read_copybook(
        "       01 REC.\n"
        "          05 AMOUNT PIC S9(3)V99 COMP-3.\n",
        "inline.cpy");
    const zuldt::RecordCodec codec(layout, zuldt::CodecOptions{});
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    zuldt::RecordBatch batch;
    zuldt::RecordReader reader(fd, codec, zuldt::ReaderOptions{});
    // The result is kept so that the descriptor is closed on the failing paths as well; from here
    // on the reader is asked only for its error and compression.
    const bool read = reader.next_batch(batch);
    ::close(fd);
    // Checking the compression keeps an uncompressed file from passing. The error is optional, so
    // a read that ends without one prints the bare message.
    if (!read || batch.records.size() != 1 || reader.compression() != zuldt::Compression::Gzip) {
        std::printf("the compressed record was not read%s%s\n", reader.error() ? ": " : "",
                    reader.error() ? codec.describe(*reader.error()).c_str() : "");
        return 1;
    }
    const zuldt::RecordSpan& span = batch.records.front();
    zuldt::DecodedRecord decoded;
    // The span holds an offset into the batch's bytes, not a pointer.
    if (!codec.decode(batch.bytes.data() + span.begin, span.length, span.number, span.offset,
                      decoded) ||
        decoded.value(0) != "-12.50") {
        std::printf("unexpected record value: %s\n", std::string(decoded.value(0)).c_str());
        return 1;
    }
    std::printf("records_reader: %s\n", std::string(decoded.value(0)).c_str());
    return 0;
}
