// SPDX-License-Identifier: MIT
// A file holding given bytes, open for reading from its start; closed and
// gone at the end. For the tests of readers that take a file descriptor.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace test_support {

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& bytes) : stream_(std::tmpfile()) {
        EXPECT_NE(stream_, nullptr);
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), stream_), bytes.size());
        std::fflush(stream_);
        std::rewind(stream_);
    }
    ~TemporaryFile() { std::fclose(stream_); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    int fd() const { return fileno(stream_); }

private:
    std::FILE* stream_;
};

}  // namespace test_support
