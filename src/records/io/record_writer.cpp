// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "zuldt_records.hpp"

namespace zuldt {

namespace {

// Turns records into the bytes of a file in one of several framings and gathers them in memory
// before handing them to an OutputFile or a file descriptor. write() checks a record against its
// format, frames it and appends it to the buffer, or for VB first to a block that end_block()
// later moves there behind its descriptor. The buffer goes out once it reaches flush_size, and
// flush() sends what is left. The destructor does not flush, so flush() has to be the last call
// after the final record.
constexpr std::size_t descriptor_size = 4;
// A block holds its descriptor and one record of one byte at least.
constexpr std::uint32_t least_block = 2 * descriptor_size + 1;
constexpr std::size_t flush_size = std::size_t{1} << 20;

}  // namespace

struct RecordWriter::State {
    // Not owned: the OutputFile has to outlive the writer. When it is set, fd is not used.
    OutputFile* output = nullptr;  // or, without one:
    int fd = -1;
    std::string name;
    RecordFormat format = RecordFormat::Fixed;
    RdwForm rdw;
    std::uint32_t block_size = default_block_size;
    std::string block;  // VB: the records of the block being filled, descriptors included
    std::string buffer;
    std::uint64_t records = 0;
    // Counts bytes accepted, not bytes written out, so it runs ahead of the file while data is
    // still buffered.
    std::uint64_t bytes = 0;

    void write_out() {
        if (output != nullptr) {
            output->write(buffer);
            buffer.clear();
            return;
        }
        std::string_view rest(buffer);
        while (!rest.empty()) {
            // A write may take only part of the data, so the loop goes on with the rest. The view
            // points into buffer, which therefore stays unchanged until the loop ends.
            const ssize_t written = ::write(fd, rest.data(), rest.size());
            if (written < 0) {
                // Interrupted by a signal before anything was written: the same bytes are tried
                // again.
                if (errno == EINTR) {
                    continue;
                }
                // Saved first, because building the message below may itself change errno.
                const int error = errno;
                throw FileError(error, name,
                                "cannot write: " + std::generic_category().message(error));
            }
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
        buffer.clear();
    }

    // VB: the block being filled, after its descriptor. Blocks up to
    // default_block_size take the 2-byte length; larger ones the extended form.
    void end_block() {
        // An empty block gets no descriptor, which lets flush() call this for every format and
        // more than once in a row.
        if (block.empty()) {
            return;
        }
        // The length counts the block's own descriptor: one record of 10 bytes makes a block of 14
        // with its record descriptor, so the length is 18 and the bytes are 00 12 00 00.
        const std::size_t length = block.size() + descriptor_size;
        unsigned char descriptor[descriptor_size] = {};
        if (length <= default_block_size) {
            descriptor[0] = static_cast<unsigned char>(length >> 8U);
            descriptor[1] = static_cast<unsigned char>(length & 0xFFU);
        } else {
            // The top bit marks the extended form and leaves 31 bits for the length: 100000 gives
            // 80 01 86 A0.
            descriptor[0] = static_cast<unsigned char>(0x80U | ((length >> 24U) & 0x7FU));
            descriptor[1] = static_cast<unsigned char>((length >> 16U) & 0xFFU);
            descriptor[2] = static_cast<unsigned char>((length >> 8U) & 0xFFU);
            descriptor[3] = static_cast<unsigned char>(length & 0xFFU);
        }
        buffer.append(reinterpret_cast<const char*>(descriptor), descriptor_size);
        buffer.append(block);
        block.clear();
    }
};

RecordWriter::RecordWriter(OutputFile& output, RecordFormat format, const RdwForm& rdw)
    : state_(std::make_unique<State>()) {
    state_->rdw = rdw;
    state_->output = &output;
    state_->name = output.name();
    state_->format = format;
}

RecordWriter::RecordWriter(int fd, RecordFormat format, std::string name, const RdwForm& rdw)
    : state_(std::make_unique<State>()) {
    state_->rdw = rdw;
    state_->fd = fd;
    state_->name = std::move(name);
    state_->format = format;
}

RecordWriter::RecordWriter(OutputFile& output, RecordFormat format, const RdwForm& rdw,
                           std::uint32_t block_size)
    : RecordWriter(output, format, rdw) {
    // The lower bound also keeps the subtraction of two descriptors in write() from wrapping below
    // zero.
    check_option_range("block_size", block_size, least_block, max_block_size);
    state_->block_size = block_size;
}

RecordWriter::RecordWriter(int fd, RecordFormat format, std::string name, const RdwForm& rdw,
                           std::uint32_t block_size)
    : RecordWriter(fd, format, std::move(name), rdw) {
    check_option_range("block_size", block_size, least_block, max_block_size);
    state_->block_size = block_size;
}

RecordWriter::~RecordWriter() = default;

namespace {

Refusal too_long(std::uint64_t number, std::uint64_t offset, RefusalReason reason,
                 std::size_t length, std::size_t most) {
    Refusal refusal;
    refusal.record = number;
    refusal.offset = offset;
    refusal.status = Status::BadDescriptor;
    refusal.reason = reason;
    refusal.length = length;
    refusal.expected = most;
    return refusal;
}

}  // namespace

// Returns false with refusal filled when the record cannot be framed. Each check comes before the
// first change to the state, so a refused record leaves no bytes behind and is not counted, and
// the next record gets the same number.
bool RecordWriter::write(std::string_view record, Refusal& refusal) {
    State& s = *state_;
    const std::uint64_t number = s.records + 1;
    const bool vb = s.format == RecordFormat::Vb;
    if (s.format == RecordFormat::Rdw || vb) {
        const bool excludes = s.rdw.length == RdwLength::ExcludesHeader;
        const std::size_t longest =
            excludes ? longest_rdw_record_excluding_header : longest_rdw_record;
        if (record.size() > longest) {
            refusal =
                too_long(number, s.bytes, RefusalReason::DescriptorTooLong, record.size(), longest);
            return false;
        }
        if (vb) {
            // Room for one record in a block of its own, after the block's descriptor and the
            // record's.
            const std::size_t most = s.block_size - 2 * descriptor_size;
            if (record.size() > most) {
                refusal = too_long(number, s.bytes, RefusalReason::RecordTooLongForBlock,
                                   record.size(), most);
                return false;
            }
            // The two descriptors are the block's, not yet part of block, and the new record's.
            // With a block_size of 100 and 50 bytes in the block, a record of 42 still fits
            // exactly, while one of 43 starts a new block.
            if (!s.block.empty() &&
                s.block.size() + 2 * descriptor_size + record.size() > s.block_size) {
                s.end_block();
            }
            // Tested after end_block(), so that a block just begun is counted too. Its descriptor
            // is counted here although it is appended only when the block ends.
            if (s.block.empty()) {
                s.bytes += descriptor_size;
            }
        }
        // The two reserved bytes are written zero, whatever reading accepts.
        const std::size_t length = record.size() + (excludes ? 0 : descriptor_size);
        const char high = static_cast<char>((length >> 8U) & 0xFFU);
        const char low = static_cast<char>(length & 0xFFU);
        const bool little = s.rdw.endian == RdwEndian::Little;
        // Little endian moves the length to the last two bytes as well as swapping them. A record
        // of 300 bytes with the header included has length 304, written 01 30 00 00 in big endian
        // and 00 00 30 01 in little.
        const char descriptor[descriptor_size] = {little ? '\0' : high, little ? '\0' : low,
                                                  little ? low : '\0', little ? high : '\0'};
        (vb ? s.block : s.buffer).append(descriptor, descriptor_size);
        s.bytes += descriptor_size;
    }
    if (s.format == RecordFormat::Lines) {
        // A line feed inside the record would be read back as the end of the record, splitting it
        // in two.
        const std::size_t lf = record.find('\n');
        if (lf != std::string_view::npos) {
            // Clears whatever an earlier refusal left in the caller's object.
            refusal = Refusal{};
            refusal.record = number;
            refusal.offset = s.bytes;
            refusal.status = Status::BadDescriptor;
            refusal.reason = RefusalReason::LineEndInRecord;
            // Positions count from 1.
            refusal.position = static_cast<std::uint32_t>(lf + 1);
            refusal.length = record.size();
            return false;
        }
    }
    (vb ? s.block : s.buffer).append(record);
    s.bytes += record.size();
    if (s.format == RecordFormat::Lines) {
        s.buffer.push_back('\n');
        ++s.bytes;
    }
    ++s.records;
    // For VB the buffer grows only when a block ends, so the block being filled does not count
    // towards this size.
    if (s.buffer.size() >= flush_size) {
        s.write_out();
    }
    return true;
}

// Ends a partly filled VB block, so a record written afterwards starts a new one. With an
// OutputFile this only passes the bytes on; committing it is left to its owner.
void RecordWriter::flush() {
    state_->end_block();
    if (!state_->buffer.empty()) {
        state_->write_out();
    }
}

std::uint64_t RecordWriter::records() const noexcept { return state_->records; }

std::uint64_t RecordWriter::bytes() const noexcept { return state_->bytes; }

}  // namespace zuldt
