#include "machine/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OutputFileTest : public ::testing::Test {
 protected:
  void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Every name in the folder: a temporary file left behind shows up here.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder scratch{"tenpaku-output"};
  const fs::path folder = scratch.path();
  std::string error;
};

TEST_F(OutputFileTest, WritesANewFileWhole) {
  const fs::path path = folder / "chart.png";
  ASSERT_TRUE(WriteOutputFile(path.string(), "picture", error)) << error;
  EXPECT_EQ(Contents(path), "picture");
  EXPECT_EQ(Names(), std::vector<std::string>{"chart.png"});
}

TEST_F(OutputFileTest, ReplacesAnEarlierFileKeepingItsMode) {
  const fs::path path = folder / "chart.png";
  Put(path, "an earlier chart that is longer");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteOutputFile(path.string(), "new", error)) << error;
  EXPECT_EQ(Contents(path), "new");
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>{"chart.png"});
}

// A new file is made with the mode asked for (under the umask); a replaced file keeps its own.
TEST_F(OutputFileTest, ANewFileTakesTheModeAskedForAndAnEarlierOneKeepsItsOwn) {
  struct Case {
    const char* name;
    int earlier;  // the earlier file's mode; -1 for none
    mode_t newMode;
    mode_t expected;
  };
  const mode_t mask = umask(022);
  for (const Case& c : {Case{"new, default mode", -1, 0666, 0644},
                        Case{"new, private mode", -1, 0600, 0600},
                        Case{"earlier file, private mode asked", 0644, 0600, 0644}}) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder / "settings.ini";
    fs::remove(path);
    if (c.earlier >= 0) {
      Put(path, "earlier");
      ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(c.earlier)), 0);
    }
    ASSERT_TRUE(WriteOutputFile(path.string(), "new", error, {.newMode = c.newMode})) << error;
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.expected);
    EXPECT_EQ(Contents(path), "new");
  }
  umask(mask);
}

// A write that fails half-way (the writer's own failure, or one that never commits) leaves the
// earlier file as it was and no temporary file beside it.
TEST_F(OutputFileTest, AFailedWriteLeavesTheEarlierFile) {
  const fs::path path = folder / "chart.png";
  Put(path, "earlier");
  const bool written = WriteOutputFile(
      path.string(),
      [](std::FILE* stream) {
        std::fputs("half a pict", stream);
        std::fflush(stream);
        return false;
      },
      error);
  EXPECT_FALSE(written);
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  EXPECT_EQ(Contents(path), "earlier");
  EXPECT_EQ(Names(), std::vector<std::string>{"chart.png"});

  {
    OutputFile abandoned(path.string());
    ASSERT_TRUE(abandoned.ok()) << abandoned.error();
    std::fputs("never committed", abandoned.stream());
  }
  EXPECT_EQ(Contents(path), "earlier");
  EXPECT_EQ(Names(), std::vector<std::string>{"chart.png"});
}

// A device is written in place: a failing one reports the failure and is never removed. The
// test's own node of the full device where the system lets it make one, else /dev/full itself.
TEST_F(OutputFileTest, AFullDeviceFailsAndStays) {
  std::string device = (folder / "full").string();
  if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) device = "/dev/full";
  struct stat status {};
  if (stat(device.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) GTEST_SKIP() << "no full device";
  EXPECT_FALSE(WriteOutputFile(device, std::string(100000, 'x'), error));
  EXPECT_NE(error.find(device), std::string::npos) << error;
  ASSERT_EQ(stat(device.c_str(), &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST_F(OutputFileTest, AFifoIsWrittenInPlace) {
  const fs::path path = folder / "pipe";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::future<std::string> read =
      std::async(std::launch::async, [&path] { return Contents(path); });
  ASSERT_TRUE(WriteOutputFile(path.string(), "through the pipe", error)) << error;
  EXPECT_EQ(read.get(), "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path)));
  EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

// With replaceAny a FIFO is replaced by a regular file: the write never waits for a reader. A
// write still waiting after the deadline is let go by opening the FIFO for reading.
TEST_F(OutputFileTest, AFifoIsReplacedWhenAnythingIsReplaced) {
  const fs::path path = folder / "pipe";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::future<bool> written = std::async(std::launch::async, [this, &path] {
    return WriteOutputFile(path.string(), "a file now", error, {.replaceAny = true});
  });
  if (written.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the write waits for a reader of the FIFO";
    Contents(path);
  }
  ASSERT_TRUE(written.get()) << error;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  EXPECT_EQ(Contents(path), "a file now");
  EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

// A name for a file the process holds open (as /dev/stdout is for a shell's redirection) is
// written in place: the file stays the one the descriptor holds, not a new one beside it.
TEST_F(OutputFileTest, AFileHeldOpenIsWrittenInPlace) {
  const fs::path path = folder / "redirected";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  struct stat before {};
  ASSERT_EQ(fstat(fd, &before), 0);
  for (const std::string& name : {"/proc/self/fd/" + std::to_string(fd),
                                 "/dev/fd/" + std::to_string(fd)}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteOutputFile(name, "out ", error)) << error;
  }
  close(fd);
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Contents(path), "out out ");
  EXPECT_EQ(Names(), std::vector<std::string>{"redirected"});
}

TEST_F(OutputFileTest, AFolderIsRefused) {
  fs::create_directory(folder / "sub");
  EXPECT_FALSE(WriteOutputFile((folder / "sub").string(), "x", error));
  EXPECT_TRUE(fs::is_directory(folder / "sub"));
}

// A link at the path: followed, its target gets the bytes and the link stays; not followed,
// the link itself is replaced and its target is never opened.
TEST_F(OutputFileTest, ALinkIsFollowedOrReplaced) {
  struct Case {
    bool followLink;
    bool linkStays;
    const char* target;  // the linked file's contents afterwards
  };
  for (const Case& c : {Case{true, true, "new"}, Case{false, false, "outside"}}) {
    SCOPED_TRACE(c.followLink);
    const fs::path outside = folder / "outside.txt";
    const fs::path link = folder / "snap.txt";
    fs::remove(link);
    Put(outside, "outside");
    fs::create_symlink(outside, link);
    ASSERT_TRUE(WriteOutputFile(link.string(), "new", error, {.followLink = c.followLink})) << error;
    EXPECT_EQ(fs::is_symlink(link), c.linkStays);
    EXPECT_EQ(Contents(link), "new");
    EXPECT_EQ(Contents(outside), c.target);
    EXPECT_EQ(Names(), (std::vector<std::string>{"outside.txt", "snap.txt"}));
  }
}

}  // namespace
