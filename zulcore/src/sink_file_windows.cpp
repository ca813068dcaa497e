// SPDX-License-Identifier: MIT
#include <windows.h>

#include <errno.h>
#include <stdlib.h>

#include "sink_file.h"

namespace zulcore {
namespace {

SinkHandle FromHandle(HANDLE handle) noexcept { return reinterpret_cast<SinkHandle>(handle); }

HANDLE ToHandle(SinkHandle sink) noexcept { return reinterpret_cast<HANDLE>(sink); }

// Neither the C library's errno nor the thread's last error changes.
class SavedErrors {
public:
    SavedErrors() noexcept : errno_(errno), lastError_(GetLastError()) {}
    ~SavedErrors() {
        errno = errno_;
        SetLastError(lastError_);
    }
    SavedErrors(const SavedErrors&) = delete;
    SavedErrors& operator=(const SavedErrors&) = delete;

private:
    int errno_;
    DWORD lastError_;
};

}  // namespace

const char* ReadSinkVariable(const char* name) noexcept {
    const SavedErrors saved;
    return getenv(name);
}

SinkHandle StandardErrorSink() noexcept {
    const SavedErrors saved;
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    return handle == nullptr ? kNoSink : FromHandle(handle);
}

// FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of
// the file as one piece, also when other processes append to it. Shared for
// reading and writing so that the lines can be read and appended meanwhile.
SinkHandle OpenAppendSink(const char* path) noexcept {
    const SavedErrors saved;
    const HANDLE handle =
        CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? kNoSink : FromHandle(handle);
}

void CloseSink(SinkHandle sink) noexcept {
    const SavedErrors saved;
    CloseHandle(ToHandle(sink));
}

void WriteLine(SinkHandle sink, const char* line, std::size_t length) noexcept {
    const SavedErrors saved;
    // A line is at most a few hundred bytes, far below what one call takes.
    DWORD written = 0;
    WriteFile(ToHandle(sink), line, static_cast<DWORD>(length), &written, nullptr);
}

}  // namespace zulcore
