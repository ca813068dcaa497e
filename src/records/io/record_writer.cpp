// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "zuldt_records.hpp"

namespace zuldt {

namespace {

constexpr std::size_t descriptor_size = 4;
constexpr std::size_t flush_size = std::size_t{1} << 20;

}  // namespace

struct RecordWriter::State {
    OutputFile* output = nullptr;  // or, without one:
    int fd = -1;
    std::string name;
    RecordFormat format = RecordFormat::Fixed;
    RdwForm rdw;
    std::string buffer;
    std::uint64_t records = 0;
    std::uint64_t bytes = 0;

    void write_out() {
        if (output != nullptr) {
            output->write(buffer);
            buffer.clear();
            return;
        }
        std::string_view rest(buffer);
        while (!rest.empty()) {
            const ssize_t written = ::write(fd, rest.data(), rest.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                const int error = errno;
                throw FileError(error, name,
                                "cannot write: " + std::generic_category().message(error));
            }
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
        buffer.clear();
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

RecordWriter::~RecordWriter() = default;

bool RecordWriter::write(std::string_view record, Refusal& refusal) {
    State& s = *state_;
    const std::uint64_t number = s.records + 1;
    if (s.format == RecordFormat::Rdw) {
        const bool excludes = s.rdw.length == RdwLength::ExcludesHeader;
        const std::size_t longest =
            excludes ? longest_rdw_record_excluding_header : longest_rdw_record;
        if (record.size() > longest) {
            refusal = Refusal{};
            refusal.record = number;
            refusal.offset = s.bytes;
            refusal.status = Status::BadDescriptor;
            refusal.reason = RefusalReason::DescriptorTooLong;
            refusal.length = record.size();
            refusal.expected = longest;
            return false;
        }
        // The two reserved bytes are written zero, whatever reading accepts.
        const std::size_t length = record.size() + (excludes ? 0 : descriptor_size);
        const char high = static_cast<char>((length >> 8U) & 0xFFU);
        const char low = static_cast<char>(length & 0xFFU);
        const bool little = s.rdw.endian == RdwEndian::Little;
        const char descriptor[descriptor_size] = {little ? '\0' : high, little ? '\0' : low,
                                                  little ? low : '\0', little ? high : '\0'};
        s.buffer.append(descriptor, descriptor_size);
        s.bytes += descriptor_size;
    }
    if (s.format == RecordFormat::Lines) {
        const std::size_t lf = record.find('\n');
        if (lf != std::string_view::npos) {
            refusal = Refusal{};
            refusal.record = number;
            refusal.offset = s.bytes;
            refusal.status = Status::BadDescriptor;
            refusal.reason = RefusalReason::LineEndInRecord;
            refusal.position = static_cast<std::uint32_t>(lf + 1);
            refusal.length = record.size();
            return false;
        }
    }
    s.buffer.append(record);
    s.bytes += record.size();
    if (s.format == RecordFormat::Lines) {
        s.buffer.push_back('\n');
        ++s.bytes;
    }
    ++s.records;
    if (s.buffer.size() >= flush_size) {
        s.write_out();
    }
    return true;
}

void RecordWriter::flush() {
    if (!state_->buffer.empty()) {
        state_->write_out();
    }
}

std::uint64_t RecordWriter::records() const noexcept { return state_->records; }

std::uint64_t RecordWriter::bytes() const noexcept { return state_->bytes; }

}  // namespace zuldt
