// SPDX-License-Identifier: MIT
// An output named on the command line: "-" is standard output; a path is
// written under a temporary name beside it and renamed over it only by
// commit(), so a run that fails (or is interrupted) never leaves a file
// that looks complete. A device or pipe given by name is written directly.
#ifndef ZULDT_CLI_OUTPUT_FILE_H
#define ZULDT_CLI_OUTPUT_FILE_H

#include <string>
#include <string_view>

namespace zuldt::cli {

class OutputFile {
public:
    // Throws CommandError (exit 2) when the temporary file cannot be made.
    explicit OutputFile(const std::string& path);
    // Removes the temporary file unless commit() ran.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Throws CommandError (exit 2) on a write error (a full disk, say).
    void write(std::string_view bytes);
    // Buffered: for many small pieces, written in large blocks.
    void append(std::string_view bytes);
    void commit();
    void abandon() noexcept;

    // The path as given, or "standard output".
    const std::string& name() const noexcept { return name_; }
    bool is_file() const noexcept { return !temporary_.empty(); }

private:
    void flush();
    void write_all(std::string_view bytes);

    int fd_ = -1;
    std::string name_;
    std::string path_;
    std::string temporary_;
    std::string pending_;
    bool owns_fd_ = false;  // a device or pipe opened by name, closed here
    bool committed_ = false;
};

}  // namespace zuldt::cli

#endif
