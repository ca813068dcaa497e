// SPDX-License-Identifier: MIT
// Records framed into a file: RDW descriptors that count themselves, the
// longest record a descriptor holds, fixed records as they are, write
// errors.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "codec_test_support.h"

namespace {

using codec_test::hex;
using codec_test::host;
using zuldt::FileError;
using zuldt::RecordFormat;
using zuldt::RecordWriter;
using zuldt::Refusal;
using zuldt::Status;

// An empty file to write into; its bytes read back; removed at the end.
class ScratchFile {
public:
    // mkstemp writes the real name over the X's, so the array must be writable and path_ is set
    // after the call.
    ScratchFile() {
        char name[] = "/tmp/zuldt-writer-XXXXXX";
        fd_ = mkstemp(name);
        EXPECT_GE(fd_, 0);
        path_ = name;
    }
    // The tests declare their writer after this file, so the writer is destroyed first, while the
    // descriptor is still open.
    ~ScratchFile() {
        close(fd_);
        unlink(path_.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    int fd() const { return fd_; }
    // Opens the path anew, which gives a position of its own at 0 and leaves the writer's at the
    // end. Bytes the writer still holds are not seen, so the tests flush before calling this.
    std::string bytes() const {
        std::string all;
        char block[65536];
        ssize_t got = 0;
        const int fd = open(path_.c_str(), O_RDONLY);
        while ((got = read(fd, block, sizeof block)) > 0) {
            all.append(block, static_cast<std::size_t>(got));
        }
        close(fd);
        return all;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// The lengths written are 4, 5 and 65531 + 4 = 65535, the most that two bytes hold. An empty
// record is still written, as a bare descriptor.
TEST(RecordWriter, RdwDescriptorsCountThemselvesUpToTheLongestRecord) {
    ScratchFile file;
    RecordWriter writer(file.fd(), RecordFormat::Rdw);
    Refusal refusal;
    const std::string longest(RecordWriter::longest_rdw_record, 'A');
    ASSERT_TRUE(writer.write("", refusal));
    ASSERT_TRUE(writer.write("\xC1", refusal));
    ASSERT_TRUE(writer.write(longest, refusal));
    writer.flush();
    EXPECT_EQ(writer.records(), 3U);
    EXPECT_EQ(writer.bytes(), 4U + 5U + 65535U);
    const std::string bytes = file.bytes();
    ASSERT_EQ(bytes.size(), writer.bytes());
    // The first 13 bytes are the empty record's 4, the second record's 5 and the third's
    // descriptor.
    EXPECT_EQ(hex(bytes.substr(0, 13)),
              "00040000"
              "00050000C1"
              "FFFF0000");
    EXPECT_EQ(bytes.substr(13), longest);
}

TEST(RecordWriter, EachRdwFormPlacesItsLengthAndCountsWhatItSays) {
    using zuldt::RdwEndian;
    using zuldt::RdwLength;
    // One byte and 300 (X'012C'; X'0130' with the descriptor) of data.
    const struct {
        zuldt::RdwForm form;
        const char* descriptors;  // of the two records
        // The most data whose count fits in two bytes: 65535, less 4 where the descriptor counts
        // itself.
        std::size_t longest;
    } cases[] = {
        {{RdwEndian::Big, RdwLength::IncludesHeader, {}},
         "00050000"
         "01300000",
         65531},
        {{RdwEndian::Little, RdwLength::IncludesHeader, {}},
         "00000500"
         "00003001",
         65531},
        {{RdwEndian::Big, RdwLength::ExcludesHeader, {}},
         "00010000"
         "012C0000",
         65535},
        // Reading's reserved bytes "any" writes them zero all the same.
        {{RdwEndian::Little, RdwLength::ExcludesHeader, zuldt::RdwReserved::Any},
         "00000100"
         "00002C01",
         65535},
    };
    for (const auto& c : cases) {
        ScratchFile file;
        RecordWriter writer(file.fd(), RecordFormat::Rdw, "the output", c.form);
        Refusal refusal;
        ASSERT_TRUE(writer.write("\xC1", refusal));
        ASSERT_TRUE(writer.write(std::string(300, 'B'), refusal));
        // The refused record comes before the longest one, to show that a refusal leaves the
        // writer usable and the output unmoved: both would begin at 309, after 5 and 304 bytes.
        ASSERT_FALSE(writer.write(std::string(c.longest + 1, 'C'), refusal)) << c.descriptors;
        EXPECT_EQ(refusal.expected, c.longest);
        EXPECT_EQ(refusal.offset, 4U + 1U + 4U + 300U);
        ASSERT_TRUE(writer.write(std::string(c.longest, 'D'), refusal)) << c.descriptors;
        writer.flush();
        const std::string bytes = file.bytes();
        ASSERT_EQ(bytes.size(), 4U + 1U + 4U + 300U + 4U + c.longest);
        // The second descriptor follows the first's 4 bytes and one byte of data, at 5. The
        // little-endian form puts the zero bytes first and then the length, low byte first.
        EXPECT_EQ(hex(bytes.substr(0, 4)) + hex(bytes.substr(5, 4)), c.descriptors);
        // The longest record fills the count in each form, either 65531 + 4 or 65535 alone, so
        // only the place of the two FF bytes differs.
        const std::string last = hex(bytes.substr(309, 4));
        EXPECT_EQ(last, c.form.endian == RdwEndian::Big ? std::string("FFFF0000")
                                                        : std::string("0000FFFF"))
            << c.descriptors;
    }
}

TEST(RecordWriter, ARecordTooLongForADescriptorIsRefusedAsItComes) {
    // Any codec words a writer's refusal.
    const zuldt::RecordCodec codec(zuldt::read_copybook("01 R.\n 05 F PIC X.\n", "r.cpy"),
                                   zuldt::CodecOptions{});
    ScratchFile file;
    RecordWriter writer(file.fd(), RecordFormat::Rdw);
    // One Refusal serves all the calls; its fields are read only after a write has returned false.
    Refusal refusal;
    ASSERT_TRUE(writer.write(host("C1 C2"), refusal));
    // One byte more than a descriptor counts, and far more.
    for (const std::size_t size : {RecordWriter::longest_rdw_record + 1, std::size_t{1} << 20}) {
        ASSERT_FALSE(writer.write(std::string(size, 'B'), refusal)) << size;
        EXPECT_EQ(refusal.status, Status::BadDescriptor);
        EXPECT_EQ(refusal.record, 2U);
        // The first record took 4 + 2 bytes, so the refused one would begin at 6. The second size
        // gives the same offset and number, as the first refusal moved neither.
        EXPECT_EQ(refusal.offset, 6U);
        EXPECT_EQ(refusal.column, -1);
        EXPECT_EQ(refusal.reason, zuldt::RefusalReason::DescriptorTooLong);
        EXPECT_EQ(codec.describe(refusal),
                  "record 2, byte 6: BAD_DESCRIPTOR: the record has " + std::to_string(size) +
                      " bytes of data, more than a record descriptor counts (65531)");
    }
    // Nothing of the refused records went out; the next one is number 2.
    ASSERT_TRUE(writer.write(host("C3"), refusal));
    writer.flush();
    EXPECT_EQ(writer.records(), 2U);
    EXPECT_EQ(hex(file.bytes()),
              "00060000C1C2"
              "00050000C3");
}

// The writer is given a descriptor and a format but no layout, so it has no length to hold a
// record to. The 65541 bytes, too many for an RDW, go out whole, and bytes() counts the data
// alone.
TEST(RecordWriter, FixedRecordsGoOutAsTheyAreWhateverTheirLength) {
    ScratchFile file;
    RecordWriter writer(file.fd(), RecordFormat::Fixed);
    Refusal refusal;
    const std::string large(RecordWriter::longest_rdw_record + 10, 'C');
    ASSERT_TRUE(writer.write(host("C1 C2"), refusal));
    ASSERT_TRUE(writer.write(large, refusal));
    writer.flush();
    EXPECT_EQ(file.bytes(), host("C1 C2") + large);
    EXPECT_EQ(writer.bytes(), 2U + large.size());
}

TEST(RecordWriter, AWriteErrorNamesTheOutputAndTheReason) {
    // /dev/full opens like any device but refuses each write with ENOSPC.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    RecordWriter writer(full, RecordFormat::Fixed, "records.dat");
    Refusal refusal;
    // One byte is taken without an error because the writer holds it back; the device is first
    // asked at the flush.
    ASSERT_TRUE(writer.write(host("C1"), refusal));
    try {
        writer.flush();
        ADD_FAILURE() << "a full device took the record";
    } catch (const FileError& error) {
        EXPECT_EQ(error.error_number(), ENOSPC);
        // The error carries the name given to the writer, not the device's path, which the writer
        // was not told.
        EXPECT_EQ(error.path(), "records.dat");
        EXPECT_STREQ(error.what(), "records.dat: cannot write: No space left on device");
    }
    close(full);
}

}  // namespace
