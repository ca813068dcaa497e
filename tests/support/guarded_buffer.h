// A buffer whose last byte sits right before an inaccessible page, so that
// a read or write one byte past its end faults at once instead of going
// unnoticed.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace zuldt_test {

class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t size) : size_(size) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t dataPages = (size + page - 1) / page;
        mappedBytes_ = (dataPages + 1) * page;
        void* mapped =
            mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::runtime_error("mmap failed");
        }
        mapping_ = static_cast<unsigned char*>(mapped);
        unsigned char* guard = mapping_ + dataPages * page;
        if (mprotect(guard, page, PROT_NONE) != 0) {
            munmap(mapping_, mappedBytes_);
            throw std::runtime_error("mprotect failed");
        }
        data_ = guard - size;
    }

    // Filled with the given bytes (or characters); the buffer is as long as they are.
    explicit GuardedBuffer(const std::vector<unsigned char>& bytes) : GuardedBuffer(bytes.size()) {
        if (!bytes.empty()) {
            std::memcpy(data_, bytes.data(), bytes.size());
        }
    }
    explicit GuardedBuffer(const std::string& text) : GuardedBuffer(text.size()) {
        if (!text.empty()) {
            std::memcpy(data_, text.data(), text.size());
        }
    }

    ~GuardedBuffer() { munmap(mapping_, mappedBytes_); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    unsigned char* bytes() { return data_; }
    char* chars() { return reinterpret_cast<char*>(data_); }
    std::size_t size() const { return size_; }
    std::vector<unsigned char> contents() const { return {data_, data_ + size_}; }

    void Fill(unsigned char value) { std::memset(data_, value, size_); }

private:
    std::size_t size_;
    std::size_t mappedBytes_ = 0;
    unsigned char* mapping_ = nullptr;
    unsigned char* data_ = nullptr;
};

}  // namespace zuldt_test
