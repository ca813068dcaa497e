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

RecordWriter::RecordWriter(OutputFile& output, RecordFormat format)
    : state_(std::make_unique<State>()) {
    state_->output = &output;
    state_->name = output.name();
    state_->format = format;
}

RecordWriter::RecordWriter(int fd, RecordFormat format, std::string name)
    : state_(std::make_unique<State>()) {
    state_->fd = fd;
    state_->name = std::move(name);
    state_->format = format;
}

RecordWriter::~RecordWriter() = default;

bool RecordWriter::write(std::string_view record, Refusal& refusal) {
    State& s = *state_;
    const std::uint64_t number = s.records + 1;
    if (s.format == RecordFormat::Rdw) {
        if (record.size() > longest_rdw_record) {
            refusal = Refusal{};
            refusal.record = number;
            refusal.offset = s.bytes;
            refusal.status = Status::BadDescriptor;
            refusal.reason = RefusalReason::DescriptorTooLong;
            refusal.length = record.size();
            refusal.expected = longest_rdw_record;
            return false;
        }
        // The descriptor counts itself; its last two bytes are zero.
        const std::size_t length = record.size() + descriptor_size;
        const char descriptor[descriptor_size] = {static_cast<char>((length >> 8U) & 0xFFU),
                                                  static_cast<char>(length & 0xFFU), 0, 0};
        s.buffer.append(descriptor, descriptor_size);
        s.bytes += descriptor_size;
    }
    s.buffer.append(record);
    s.bytes += record.size();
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
