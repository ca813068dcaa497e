// SPDX-License-Identifier: MIT
// A buffer whose last byte sits right before an inaccessible page, so that
// a read or write one byte past its end faults at once instead of going
// unnoticed.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace zuldt_test {

// Rounds the requested size up to whole pages, maps one page more, makes that last page
// inaccessible and places the data so that it ends where that page begins. The constructors that
// take contents delegate to the sizing one and then copy into place. Both platform branches supply
// the same four static helpers, so the layout arithmetic is written once. The object owns its
// mapping and cannot be copied, so pointers from bytes() and chars() end with it.
class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t size) : size_(size) {
        const std::size_t page = PageSize();
        // With 4096-byte pages, size 10 gives one data page, 8192 mapped bytes, the guard at
        // offset 4096 and the data at 4086. Size 0 gives no data page, so the data pointer is the
        // guard itself.
        const std::size_t dataPages = (size + page - 1) / page;
        mappedBytes_ = (dataPages + 1) * page;
        mapping_ = Map(mappedBytes_);
        unsigned char* guard = mapping_ + dataPages * page;
        if (!Protect(guard, page)) {
            // The destructor does not run for a constructor that throws here, so the mapping is
            // released first.
            Unmap(mapping_, mappedBytes_);
            throw std::runtime_error("cannot make the guard page inaccessible");
        }
        // The start is only as aligned as the size allows: an odd size gives an odd address.
        data_ = guard - size;
    }

    // Filled with the given bytes (or characters); the buffer is as long as they are.
    explicit GuardedBuffer(const std::vector<unsigned char>& bytes) : GuardedBuffer(bytes.size()) {
        if (!bytes.empty()) {
            std::memcpy(data_, bytes.data(), bytes.size());
        }
    }
    // No terminator is added, so reading one past the text faults unless the string itself holds
    // it.
    explicit GuardedBuffer(const std::string& text) : GuardedBuffer(text.size()) {
        if (!text.empty()) {
            std::memcpy(data_, text.data(), text.size());
        }
    }

    ~GuardedBuffer() { Unmap(mapping_, mappedBytes_); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    unsigned char* bytes() { return data_; }
    char* chars() { return reinterpret_cast<char*>(data_); }
    std::size_t size() const { return size_; }
    std::vector<unsigned char> contents() const { return {data_, data_ + size_}; }

    void Fill(unsigned char value) { std::memset(data_, value, size_); }

private:
#if defined(_WIN32)
    static std::size_t PageSize() {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwPageSize;
    }
    static unsigned char* Map(std::size_t bytes) {
        void* mapped = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (mapped == nullptr) {
            throw std::runtime_error("VirtualAlloc failed");
        }
        return static_cast<unsigned char*>(mapped);
    }
    static bool Protect(unsigned char* guard, std::size_t bytes) {
        DWORD previous = 0;
        return VirtualProtect(guard, bytes, PAGE_NOACCESS, &previous) != 0;
    }
    static void Unmap(unsigned char* mapping, std::size_t /*bytes*/) {
        // MEM_RELEASE requires a size of 0 and frees the whole reservation.
        VirtualFree(mapping, 0, MEM_RELEASE);
    }
#else
    static std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
    static unsigned char* Map(std::size_t bytes) {
        void* mapped =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            throw std::runtime_error("mmap failed");
        }
        return static_cast<unsigned char*>(mapped);
    }
    static bool Protect(unsigned char* guard, std::size_t bytes) {
        return mprotect(guard, bytes, PROT_NONE) == 0;
    }
    static void Unmap(unsigned char* mapping, std::size_t bytes) { munmap(mapping, bytes); }
#endif

    std::size_t size_;
    std::size_t mappedBytes_ = 0;
    unsigned char* mapping_ = nullptr;
    unsigned char* data_ = nullptr;
};

}  // namespace zuldt_test
