// SPDX-License-Identifier: MIT
// The output file's temporary: removed by abandon, by destruction without
// commit and by the signal handlers' call; a committed file left alone.
// The cases a user meets (devices, links, modes, inputs) are tested through
// the command and the Python package.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zuldt_records.hpp>

namespace {

using zuldt::FileError;
using zuldt::OutputFile;

// A folder of its own, removed with what is left in it.
class Folder {
public:
    Folder() {
        char name[] = "/tmp/zuldt-output-XXXXXX";
        EXPECT_NE(mkdtemp(name), nullptr);
        path_ = name;
    }
    ~Folder() {
        for (const std::string& name : names()) {
            unlink((path_ + "/" + name).c_str());
        }
        rmdir(path_.c_str());
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string path(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        DIR* folder = opendir(path_.c_str());
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                found.push_back(name);
            }
        }
        closedir(folder);
        std::sort(found.begin(), found.end());
        return found;
    }
    std::string read(const std::string& name) const {
        std::ifstream file(path(name), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }

private:
    std::string path_;
};

TEST(OutputFile, CommitRenamesTheTemporaryOverTheOldFile) {
    const Folder folder;
    folder.write("out.csv", "old");
    {
        OutputFile output(folder.path("out.csv"));
        output.write("new ");
        output.write(std::string(3U << 20U, 'x'));  // past the buffer
        EXPECT_EQ(folder.names().size(), 2U);
        EXPECT_EQ(folder.read("out.csv"), "old");
        output.commit();
        // Already committed: the call after (and the destructor) leave the file.
        zuldt::remove_pending_temporaries();
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"});
    EXPECT_EQ(folder.read("out.csv"), "new " + std::string(3U << 20U, 'x'));
}

TEST(OutputFile, WithoutCommitOnlyTheOldFileStays) {
    const Folder folder;
    folder.write("out.csv", "old");
    {
        OutputFile abandoned(folder.path("out.csv"));
        abandoned.write("new");
        abandoned.abandon();
        EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"});
    }
    {
        OutputFile dropped(folder.path("out.csv"));
        dropped.write("new");
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"});
    EXPECT_EQ(folder.read("out.csv"), "old");
}

TEST(OutputFile, TheSignalHandlersCallRemovesEveryPendingTemporary) {
    const Folder folder;
    OutputFile first(folder.path("a.csv"));
    OutputFile second(folder.path("b.csv"));
    first.write("a");
    second.write("b");
    ASSERT_EQ(folder.names().size(), 2U);
    zuldt::remove_pending_temporaries();
    EXPECT_TRUE(folder.names().empty());
    // The file is gone from under it: commit says so, naming the output.
    try {
        first.commit();
        ADD_FAILURE() << "renamed a removed temporary";
    } catch (const FileError& error) {
        EXPECT_EQ(error.error_number(), ENOENT);
        EXPECT_EQ(error.path(), folder.path("a.csv"));
    }
}

}  // namespace
