#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

int RunGallery(const std::string& arguments) {
  const std::string command = std::string(TENPAKU_GALLERY) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height from a PNG's header; {0, 0} when the file is no PNG.
std::array<int, 2> PngSize(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!in || !std::equal(signature, signature + 8, head.begin())) return {0, 0};
  auto word = [&head](int at) {
    return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
  };
  return {word(16), word(20)};
}

TEST(GalleryTool, WritesOnePictureOfEachScreen) {
  const std::filesystem::path out = std::filesystem::path(TENPAKU_BINARY_DIR) / "screens_gallery";
  std::filesystem::remove_all(out);
  ASSERT_EQ(RunGallery(out.string()), 0);
  std::vector<std::string> names = {"help-0", "help-1", "help-2", "help-3"};
  for (const char* style : {"plain", "colour"}) {
    for (const char* screen : {"menu-opening-", "menu-", "problem-4-sorted-", "problem-4-unsorted-",
                               "problem-13-sorted-", "problem-13-unsorted-"}) {
      names.push_back(std::string(screen) + style);
    }
  }
  for (const std::string& name : names) {
    const std::array<int, 2> size = PngSize(out / (name + ".png"));
    EXPECT_EQ(size[0], 640) << name;
    EXPECT_EQ(size[1], 400) << name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}),
            static_cast<long>(names.size()));
}

TEST(GalleryTool, FailsWithoutADirectoryItCanWrite) {
  EXPECT_EQ(RunGallery(""), 2);
  const std::filesystem::path file = std::filesystem::path(TENPAKU_BINARY_DIR) / "screens_file";
  std::ofstream(file) << "x";
  EXPECT_EQ(RunGallery((file / "sub").string()), 1);
}

}  // namespace
