// SPDX-License-Identifier: MIT
// The operating system's side of a sink: the environment variable that names
// it, the file opened for append, and the one write per line. None of these
// changes what the caller sees in errno (or the thread's last error).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zulcore {

// A file descriptor, or the value of a Windows file handle.
using SinkHandle = std::intptr_t;
inline constexpr SinkHandle kNoSink = -1;

// The variable's value, or null when it is unset (or, where the process runs
// with privileges its caller lacks, always null: such a program is not made
// to append to a file of its caller's choosing).
const char* ReadSinkVariable(const char* name) noexcept;

SinkHandle StandardErrorSink() noexcept;

// The file opened for appending, created if need be; kNoSink on failure.
SinkHandle OpenAppendSink(const char* path) noexcept;

void CloseSink(SinkHandle sink) noexcept;

// One write for the whole line so that lines from many threads and
// processes never interleave (append-mode files, pipes up to PIPE_BUF).
void WriteLine(SinkHandle sink, const char* line, std::size_t length) noexcept;

}  // namespace zulcore
