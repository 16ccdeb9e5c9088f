#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/screen.h"
#include "tests/support/png_reader.h"

namespace {

constexpr const char* kStatisticsPages[] = {"statistics-chart", "statistics-table",
                                            "statistics-missed"};

// The gallery with these arguments, after these assignments of the environment ("TZ=...").
int RunGallery(const std::string& arguments, const std::string& environment = "") {
  const std::string command =
      environment + " " + TENPAKU_GALLERY + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GalleryTool, WritesOnePictureOfEachScreen) {
  const std::filesystem::path out = std::filesystem::path(TENPAKU_BINARY_DIR) / "screens_gallery";
  std::filesystem::remove_all(out);
  ASSERT_EQ(RunGallery(out.string()), 0);
  std::vector<std::string> names;
  for (const char* language : {"", "-en"}) {
    for (const char* page : {"help-0", "help-1", "help-2", "help-3"}) {
      names.push_back(std::string(page) + language);
    }
    for (const char* style : {"plain", "colour"}) {
      for (const char* screen :
           {"menu-opening-", "menu-", "answer-4-", "problem-4-sorted-", "problem-4-unsorted-",
            "problem-13-sorted-", "problem-13-unsorted-"}) {
        names.push_back(std::string(screen) + style + language);
      }
    }
    // The statistics pages of the fixture history, in a build that keeps histories.
    if (TENPAKU_KEEPS_HISTORY) {
      for (const char* page : kStatisticsPages) names.push_back(std::string(page) + language);
    }
  }
  std::vector<RgbImage> pictures;
  for (const std::string& name : names) {
    pictures.push_back(ReadPng((out / (name + ".png")).string()));
    EXPECT_EQ(pictures.back().width, kScreenWidth) << name;
    EXPECT_EQ(pictures.back().height, kScreenHeight) << name;
  }
  // Every screen is drawn: none is black throughout and no two are alike.
  const std::vector<std::uint8_t> black(kScreenWidth * kScreenHeight * 3, 0);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_TRUE(pictures[i].rgb != black) << names[i];
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_TRUE(pictures[i].rgb != pictures[j].rgb) << names[i] << " and " << names[j];
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}),
            static_cast<long>(names.size()));
}

// The fixture history's days are the same in every time zone, and so are the pages drawn from it.
TEST(GalleryTool, TheStatisticsPagesAreTheSameInEveryTimeZone) {
  if (!TENPAKU_KEEPS_HISTORY) GTEST_SKIP() << "this build keeps no history";
  const std::filesystem::path out = std::filesystem::path(TENPAKU_BINARY_DIR) / "screens_zones";
  std::filesystem::remove_all(out);
  // Fourteen hours east of UTC and twelve west: noon UTC is another day in either.
  for (const char* zone : {"EAST-14", "WEST+12"}) {
    ASSERT_EQ(RunGallery((out / zone).string(), "TZ=" + std::string(zone)), 0) << zone;
  }
  for (const char* language : {"", "-en"}) {
    for (const char* page : kStatisticsPages) {
      const std::string file = std::string(page) + language + ".png";
      EXPECT_TRUE(ReadPng((out / "EAST-14" / file).string()).rgb ==
                  ReadPng((out / "WEST+12" / file).string()).rgb)
          << file;
    }
  }
}

TEST(GalleryTool, FailsWithoutADirectoryItCanWrite) {
  EXPECT_EQ(RunGallery(""), 2);
  const std::filesystem::path file = std::filesystem::path(TENPAKU_BINARY_DIR) / "screens_file";
  std::ofstream(file) << "x";
  EXPECT_EQ(RunGallery((file / "sub").string()), 1);
}

TEST(GalleryTool, HelpAndUnknownOptions) {
  EXPECT_EQ(RunGallery("--help"), 0);
  EXPECT_EQ(RunGallery("-h"), 0);
  EXPECT_EQ(RunGallery("--frobnicate"), 2);
  // An option is never taken for the output folder.
  EXPECT_FALSE(std::filesystem::exists("--frobnicate"));
  const std::string pacing = std::string(TENPAKU_BINARY_DIR) + "/tenpaku-pacing";
  const auto run = [](const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run(pacing + " --help"), 0);
  EXPECT_EQ(run(pacing + " --fast"), 2);
}

}  // namespace
