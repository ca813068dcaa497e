// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>

#include "zuldt_records.hpp"

namespace zuldt {

namespace {

// ---- The temporaries a signal handler removes ----
//
// Fixed slots, so that the handler touches nothing but these atomics and
// unlink(). A slot is free (0), being filled (1) or holds a name (2). An
// output that finds every slot taken still works; only a signal would then
// leave its temporary.
constexpr int slot_free = 0;
constexpr int slot_filling = 1;
constexpr int slot_named = 2;
constexpr std::size_t slot_count = 64;

struct PendingSlot {
    std::atomic<int> state{slot_free};
    std::array<char, PATH_MAX> path{};
};

std::array<PendingSlot, slot_count> pending_slots;

int register_temporary(const std::string& path) noexcept {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    for (std::size_t i = 0; i < pending_slots.size(); ++i) {
        PendingSlot& slot = pending_slots[i];
        int expected = slot_free;
        if (slot.state.compare_exchange_strong(expected, slot_filling)) {
            std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
            slot.state.store(slot_named, std::memory_order_release);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void forget_temporary(int slot) noexcept {
    if (slot >= 0) {
        pending_slots[static_cast<std::size_t>(slot)].state.store(slot_free);
    }
}

// ---- Paths ----

std::string reason_of(int error_number) { return std::generic_category().message(error_number); }

[[noreturn]] void fail(int error_number, const std::string& path, const std::string& what) {
    throw FileError(error_number, path, what + ": " + reason_of(error_number));
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a path leads to when nothing exists there: a symbolic link to a
// file not yet made is followed, so that the file is made and the link kept.
std::string final_name(const std::string& path) {
    std::string name = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return name;
        }
        std::array<char, PATH_MAX> target{};
        const ssize_t size = ::readlink(name.c_str(), target.data(), target.size());
        if (size < 0 || static_cast<std::size_t>(size) >= target.size()) {
            fail(size < 0 ? errno : ENAMETOOLONG, path, "cannot follow the link");
        }
        const std::string next(target.data(), static_cast<std::size_t>(size));
        if (!next.empty() && next.front() == '/') {
            name = next;
        } else {
            name = folder_of(name);
            name += '/';
            name += next;
        }
    }
    fail(ELOOP, path, "cannot follow the link");
}

std::string real_path(const std::string& path, const std::string& shown, const char* what) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        fail(errno, shown, what);
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name an output will have once written: links followed, its folder's
// real path; the path as given where that cannot be told.
std::string landing_name(const std::string& path) {
    try {
        std::string name = final_name(path);
        char* folder = ::realpath(folder_of(name).c_str(), nullptr);
        if (folder == nullptr) {
            return name;
        }
        std::string landing = std::string(folder) + "/" + base_of(name);
        std::free(folder);
        return landing;
    } catch (const FileError&) {
        return path;
    }
}

// An output that is a regular file one of the inputs also is.
void refuse_an_input(const struct stat& output, const std::string& name, const RunInputs& inputs) {
    const auto refuse = [&](const std::string& input) {
        throw FileError(
            EINVAL, name,
            "is the same file as " + input + ", which this run reads; give another output");
    };
    for (const OpenInput& input : inputs.open) {
        struct stat status {};
        if (::fstat(input.fd, &status) == 0 && same_file(status, output)) {
            refuse(input.name);
        }
    }
    for (const std::string& path : inputs.paths) {
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0 && same_file(status, output)) {
            refuse(path);
        }
    }
}

// "." + the target's name + a random suffix: hidden, in the target's folder
// (a rename never crosses file systems), within NAME_MAX.
std::string temporary_name(const std::string& folder, const std::string& base) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name = folder + "/." + base.substr(0, 200) + ".zuldt-tmp-";
    for (int i = 0; i < 8; ++i) {
        name.push_back(letters[random() % (sizeof letters - 1)]);
    }
    return name;
}

int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

constexpr std::size_t buffer_size = std::size_t{1} << 20;

}  // namespace

bool same_output(const std::string& a, const std::string& b) {
    if (a == "-" || b == "-") {
        return a == b;
    }
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
        return same_file(first, second);
    }
    return landing_name(a) == landing_name(b);
}

FileError::FileError(int error_number, std::string path, const std::string& reason)
    : std::runtime_error(path + ": " + reason),
      error_number_(error_number),
      path_(std::move(path)),
      reason_(reason) {}

struct OutputFile::State {
    int fd = -1;
    bool owns_fd = false;  // a device or FIFO opened here, or the temporary
    std::string name;      // as given, for messages
    std::string target;    // the file renamed over, absolute
    std::string temporary;
    int slot = -1;
    std::string buffer;
    bool finished = false;

    State() = default;
    // Also when the constructor fails after making the temporary.
    ~State() {
        if (!finished) {
            remove_temporary();
        }
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void write_all(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                fail(errno, name, "cannot write");
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    void flush() {
        if (!buffer.empty()) {
            write_all(buffer);
            buffer.clear();
        }
    }

    void open_in_place(const std::string& path) {
        fd = open_retrying(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            fail(errno, name, "cannot open");
        }
        owns_fd = true;
    }

    void open_temporary(const struct stat* replaced) {
        const std::string folder = folder_of(target);
        const std::string base = base_of(target);
        // A file that replaces another is private until it has that one's
        // mode: nobody may open it in between and read what follows.
        const mode_t mode = replaced != nullptr ? 0600 : 0666;
        // The signals that remove temporaries wait until the new file is
        // registered: one that came in between would leave it behind.
        sigset_t removing{};
        sigset_t before{};
        sigemptyset(&removing);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
            sigaddset(&removing, signal_number);
        }
        pthread_sigmask(SIG_BLOCK, &removing, &before);
        int open_error = EEXIST;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporary = temporary_name(folder, base);
            fd = open_retrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd < 0 && errno != EEXIST) {
                open_error = errno;
                break;
            }
        }
        if (fd >= 0) {
            owns_fd = true;
            slot = register_temporary(temporary);
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        if (fd < 0) {
            temporary.clear();
            if (open_error != EEXIST) {
                fail(open_error, name, "cannot write in its folder");
            }
            fail(EEXIST, name, "cannot make a temporary file beside it");
        }
        if (replaced == nullptr) {
            return;
        }
        // Owner and group where this process may give them (the group it
        // belongs to, say); the mode after, since a change of owner may
        // clear the set-user-ID bit.
        if (::fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
            static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), replaced->st_gid));
        }
        if (::fchmod(fd, replaced->st_mode & 07777) != 0) {
            fail(errno, name, "cannot give the new file the old one's mode");
        }
    }

    void remove_temporary() noexcept {
        if (fd >= 0 && owns_fd) {
            ::close(fd);
        }
        fd = -1;
        if (!temporary.empty()) {
            ::unlink(temporary.c_str());
            forget_temporary(slot);
            slot = -1;
        }
    }
};

OutputFile::OutputFile(const std::string& path, const RunInputs& inputs)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    struct stat status {};
    if (path == "-") {
        s.name = "standard output";
        s.fd = STDOUT_FILENO;
        if (::fstat(STDOUT_FILENO, &status) == 0 && S_ISREG(status.st_mode)) {
            refuse_an_input(status, s.name, inputs);
        }
        return;
    }
    s.name = path;
    if (path.empty()) {
        throw FileError(ENOENT, path, "no output file named");
    }
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            throw FileError(EISDIR, path, "is a folder; give a file");
        }
        if (!S_ISREG(status.st_mode)) {
            // A device, FIFO or socket: a file renamed over it would replace it.
            s.open_in_place(path);
            return;
        }
        refuse_an_input(status, s.name, inputs);
        // A file the user may not write stays as it is, though its folder
        // would let a rename replace it.
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
            fail(errno, path, "cannot write");
        }
        s.target = real_path(path, path, "cannot write");
        s.open_temporary(&status);
        return;
    }
    if (errno != ENOENT) {
        fail(errno, path, "cannot write");
    }
    if (path.back() == '/') {
        throw FileError(EISDIR, path, "names a folder; give a file");
    }
    const std::string name = final_name(path);
    s.target = real_path(folder_of(name), path, "cannot write") + "/" + base_of(name);
    s.open_temporary(nullptr);
}

OutputFile::~OutputFile() = default;

void OutputFile::write(std::string_view bytes) {
    State& s = *state_;
    if (s.finished) {
        throw FileError(EBADF, s.name, "written after its end");
    }
    if (s.buffer.size() + bytes.size() <= buffer_size) {
        s.buffer.append(bytes);
        return;
    }
    s.flush();
    if (bytes.size() < buffer_size) {
        s.buffer.append(bytes);
    } else {
        s.write_all(bytes);
    }
}

void OutputFile::commit() {
    State& s = *state_;
    if (s.finished) {
        return;
    }
    s.flush();
    if (s.temporary.empty()) {
        s.finished = true;
        if (s.owns_fd) {
            const int fd = s.fd;
            s.fd = -1;
            if (::close(fd) != 0) {
                fail(errno, s.name, "cannot write");
            }
        }
        return;
    }
    if (::fsync(s.fd) != 0) {
        fail(errno, s.name, "cannot write");
    }
    const int fd = s.fd;
    s.fd = -1;
    if (::close(fd) != 0) {
        fail(errno, s.name, "cannot write");
    }
    if (::rename(s.temporary.c_str(), s.target.c_str()) != 0) {
        fail(errno, s.name, "cannot replace it");
    }
    forget_temporary(s.slot);
    s.slot = -1;
    s.temporary.clear();
    s.finished = true;
    // The rename lasts once the folder is on disk too; a file system that
    // cannot sync a folder has the rename already.
    const int folder =
        open_retrying(folder_of(s.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        static_cast<void>(::fsync(folder));
        ::close(folder);
    }
}

void OutputFile::abandon() noexcept {
    State& s = *state_;
    s.finished = true;
    s.buffer.clear();
    s.remove_temporary();
}

const std::string& OutputFile::name() const noexcept { return state_->name; }

bool OutputFile::is_file() const noexcept { return !state_->target.empty(); }

void remove_pending_temporaries() noexcept {
    for (PendingSlot& slot : pending_slots) {
        if (slot.state.load(std::memory_order_acquire) == slot_named) {
            ::unlink(slot.path.data());
        }
    }
}

}  // namespace zuldt
