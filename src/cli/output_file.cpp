// SPDX-License-Identifier: MIT
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "command_error.h"

namespace zuldt::cli {
namespace {

// The temporary file a signal handler removes. One output file is open at
// a time, and its name is set before any thread starts.
std::array<char, 4096> pending_temporary{};
// Raised only after the name has been copied in full, so the handler does not unlink a
// half-written path.
volatile std::sig_atomic_t have_pending_temporary = 0;

// With the default action restored, the signal is raised again so that the parent process sees a
// death by that signal. It is blocked while the handler runs and takes effect on return.
extern "C" void remove_temporary_and_die(int signal_number) {
    if (have_pending_temporary != 0) {
        ::unlink(pending_temporary.data());
    }
    static_cast<void>(std::signal(signal_number, SIG_DFL));
    static_cast<void>(std::raise(signal_number));
}

// The handlers stay installed after the output is finished; clearing the flag is what stops them
// from removing anything.
void watch_signals() {
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_die;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal_number, &action, nullptr);
    }
}

void forget_temporary() noexcept { have_pending_temporary = 0; }

constexpr std::size_t buffer_limit = std::size_t{1} << 20;

}  // namespace

// Chooses between standard output, an existing device or pipe written in place, and a temporary
// file that commit renames over the target. An empty temporary_ marks the first two for commit and
// abandon.
OutputFile::OutputFile(const std::string& path) {
    if (path == "-") {
        fd_ = STDOUT_FILENO;
        name_ = "standard output";
        return;
    }
    name_ = path;
    path_ = path;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        // A device or a pipe (-o /dev/null, -o /dev/stdout, a FIFO) is
        // written as it is: renaming a file over it would replace the device.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            throw CommandError(exit_usage, path + ": cannot write: " + system_reason(errno));
        }
        owns_fd_ = true;
        return;
    }
    // Through a symbolic link the file it names is replaced, not the link.
    if (::lstat(path.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode)) {
        if (char* target = ::realpath(path.c_str(), nullptr)) {
            path_.assign(target);
            std::free(target);
        }
    }
    std::vector<char> name_template(path_.begin(), path_.end());
    const char suffix[] = ".zuldt-tmp-XXXXXX";
    // The end of the array lies after its NUL, so the terminator that mkstemp needs is copied too
    // and counts in the size check below.
    name_template.insert(name_template.end(), std::begin(suffix), std::end(suffix));
    if (name_template.size() > pending_temporary.size()) {
        throw CommandError(exit_usage, path + ": the path is too long");
    }
    // The temporary sits in the target's own folder, which keeps the later rename within one file
    // system.
    fd_ = ::mkstemp(name_template.data());
    if (fd_ < 0) {
        throw CommandError(exit_usage, path + ": cannot write beside it: " + system_reason(errno));
    }
    temporary_.assign(name_template.data());
    std::memcpy(pending_temporary.data(), name_template.data(), name_template.size());
    have_pending_temporary = 1;
    watch_signals();
    // mkstemp makes the file private; the output gets the mode any new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, static_cast<mode_t>(0666) & ~mask);
}

// Without a successful commit the temporary is removed, and a file already at the target stays as
// it was.
OutputFile::~OutputFile() {
    if (!committed_) {
        abandon();
    }
}

void OutputFile::write(std::string_view bytes) {
    // Bytes appended earlier must go out first, or the output would be out of order.
    flush();
    write_all(bytes);
}

void OutputFile::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take only part of the bytes, so the loop drops what was written and goes on.
        // An interrupted call is simply repeated.
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw CommandError(exit_usage, name_ + ": cannot write: " + system_reason(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void OutputFile::append(std::string_view bytes) {
    pending_.append(bytes);
    // Small pieces are gathered until they reach 1,048,576 bytes, so the file is not written once
    // per call.
    if (pending_.size() >= buffer_limit) {
        flush();
    }
}

void OutputFile::flush() {
    if (pending_.empty()) {
        return;
    }
    write_all(pending_);
    pending_.clear();
}

void OutputFile::commit() {
    flush();
    if (temporary_.empty()) {
        // Set before the close, so that a failure there does not make the destructor close the
        // descriptor again.
        committed_ = true;
        if (owns_fd_ && ::close(fd_) != 0) {
            fd_ = -1;
            throw CommandError(exit_usage, name_ + ": cannot write: " + system_reason(errno));
        }
        fd_ = owns_fd_ ? -1 : fd_;
        return;
    }
    if (::close(fd_) != 0) {
        // With fd_ at -1 and committed_ still false, the destructor removes the temporary without
        // a second close.
        fd_ = -1;
        throw CommandError(exit_usage, name_ + ": cannot write: " + system_reason(errno));
    }
    fd_ = -1;
    // The rename comes after the flush and the close, so the target is replaced only once their
    // errors have been ruled out.
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        throw CommandError(exit_usage, name_ + ": cannot replace it: " + system_reason(errno));
    }
    forget_temporary();
    committed_ = true;
}

// Bytes still in pending_ are dropped, not written. Setting committed_ keeps the destructor from
// repeating this.
void OutputFile::abandon() noexcept {
    committed_ = true;
    if (temporary_.empty()) {
        if (owns_fd_ && fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        return;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    ::unlink(temporary_.c_str());
    forget_temporary();
}

}  // namespace zuldt::cli
