// SPDX-License-Identifier: MIT
// Runs core_driver in a child process with an environment of the test's
// choosing, since zulcore reads ZULCORE_TRACE and ZULCORE_LOG once, when it
// loads.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Runs the driver program to its end in a forked child and hands back its exit code, its pid and
// what it printed. The child's two output streams go to files in the caller's folder; after the
// wait both are read back, and the standard output is also split into a map from name to value.
// The folder must have been created successfully before the call and must outlive it. Tests
// usually place the trace or report file named in the extra environment in that same folder and
// read it with the same helpers.
extern char** environ;

namespace zulcore_test {

// A file that cannot be opened reads as empty text, just like an empty file.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only text ended by a newline counts as a line: "a\nb" gives just "a", so a last line cut short
// is dropped.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// A folder of its own for each test, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X's in place, so the pattern becomes the real path. On failure
        // path_ stays empty, and File would then name something in the root folder; hence tests
        // check Valid first.
        std::string pattern = (std::filesystem::temp_directory_path() / "zulcore-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempDir() {
        if (!path_.empty()) {
            // The error_code overload keeps a failed removal from throwing out of a destructor.
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool Valid() const { return !path_.empty(); }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct DriverResult {
    int exitCode = -1;  // -1 when it did not exit normally
    pid_t pid = 0;
    std::string out;
    std::string err;
    // The "name=value" lines the driver printed.
    std::map<std::string, std::string> values;
};

// The driver runs with this process's environment less ZULCORE_TRACE and
// ZULCORE_LOG, plus `extra`.
inline DriverResult RunDriver(const TempDir& dir, const std::vector<std::string>& args,
                              const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // The '=' is part of the comparison, so a variable whose name merely begins the same way
        // is kept.
        if (std::strncmp(*variable, "ZULCORE_TRACE=", 14) != 0 &&
            std::strncmp(*variable, "ZULCORE_LOG=", 12) != 0) {
            environment.emplace_back(*variable);
        }
    }
    for (const auto& [name, value] : extra) {
        environment.push_back(name + "=" + value);
    }
    std::vector<std::string> argv = {ZULCORE_DRIVER_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers refer into the strings of argv, which must not grow or change from here on.
    // Everything that allocates is done before the fork.
    std::vector<char*> argvPointers;
    for (auto& arg : argv) {
        argvPointers.push_back(arg.data());
    }
    argvPointers.push_back(nullptr);
    std::vector<char*> envPointers;
    for (auto& variable : environment) {
        envPointers.push_back(variable.data());
    }
    envPointers.push_back(nullptr);

    const std::string outPath = dir.File("driver.out");
    const std::string errPath = dir.File("driver.err");
    DriverResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        // O_TRUNC lets one folder serve several runs without old output showing up in a later
        // result.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) {
            // _exit skips the exit handlers and stdio buffers inherited from the test process. The
            // code 126 means the redirection failed, 127 below that the driver could not be
            // started.
            _exit(126);
        }
        execve(argvPointers[0], argvPointers.data(), envPointers.data());
        _exit(127);
    }
    result.pid = pid;
    int status = 0;
    // A failed fork or a child killed by a signal leaves exitCode at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    for (const auto& line : Lines(result.out)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            // A name printed more than once, as "worker" is for each thread, keeps its last value.
            result.values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return result;
}

// The driver prints statuses as 0x%08X.
inline std::string StatusText(unsigned status) {
    // Two characters of prefix, eight digits and the NUL take 11 bytes; 31 gives "0x0000001F".
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", status);
    return text;
}

}  // namespace zulcore_test
