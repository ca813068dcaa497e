// SPDX-License-Identifier: MIT
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "command_error.h"

namespace zuldt::cli {

// Turns a command-line name into a descriptor for reading, which the destructor closes only if it
// was opened here, and turns folders away at once.
InputFile::InputFile(const std::string& path) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
        name_ = "standard input";
    } else {
        name_ = path;
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            throw CommandError(exit_usage, path + ": cannot open: " + system_reason(errno));
        }
        owned_ = true;
    }
    struct stat status {};
    if (::fstat(fd_, &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            // A constructor that throws never reaches its destructor, so the descriptor opened
            // above has to be closed here.
            if (owned_) {
                ::close(fd_);
            }
            throw CommandError(exit_usage, name_ + ": is a folder; give a file");
        }
        if (S_ISREG(status.st_mode) && status.st_size > 0) {
            size_ = static_cast<std::uint64_t>(status.st_size);
        }
    }
}

InputFile::~InputFile() {
    if (owned_) {
        ::close(fd_);
    }
}

}  // namespace zuldt::cli
