// SPDX-License-Identifier: MIT
// An input named on the command line: a file, or "-" for standard input.
#pragma once

#include <cstdint>
#include <string>

namespace zuldt::cli {

class InputFile {
public:
    // Throws CommandError (exit 2) naming the path when it cannot be read.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    int fd() const noexcept { return fd_; }
    // The name messages use: the path, or "standard input".
    const std::string& name() const noexcept { return name_; }
    // The size of a regular file, 0 when it is not known (a pipe).
    std::uint64_t size() const noexcept { return size_; }

private:
    int fd_ = -1;
    bool owned_ = false;
    std::string name_;
    std::uint64_t size_ = 0;
};

}  // namespace zuldt::cli
