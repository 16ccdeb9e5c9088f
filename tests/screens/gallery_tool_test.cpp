#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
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

// The name of every picture the gallery draws; the statistics pages only when `withStatistics`.
std::vector<std::string> GalleryScreens(bool withStatistics) {
  std::vector<std::string> names;
  for (const char* language : {"", "-en"}) {
    for (const char* page : {"help-0", "help-1", "help-2", "help-3", "solution-13"}) {
      names.push_back(std::string(page) + language);
    }
    for (const char* style : {"plain", "colour"}) {
      for (const char* screen :
           {"menu-opening-", "menu-", "answer-4-", "problem-4-sorted-", "problem-4-unsorted-",
            "problem-13-sorted-", "problem-13-unsorted-", "problem-13-digits-"}) {
        names.push_back(std::string(screen) + style + language);
      }
    }
    if (withStatistics) {
      for (const char* page : kStatisticsPages) names.push_back(std::string(page) + language);
    }
  }
  return names;
}

// A fresh folder in the build folder with the gallery's pictures in it.
std::filesystem::path DrawGallery(const char* folder) {
  const std::filesystem::path out = std::filesystem::path(TENPAKU_BINARY_DIR) / folder;
  std::filesystem::remove_all(out);
  EXPECT_EQ(RunGallery(out.string()), 0);
  return out;
}

TEST(GalleryTool, WritesOnePictureOfEachScreen) {
  const std::filesystem::path out = DrawGallery("screens_gallery");
  // The statistics pages of the fixture history, in a build that keeps histories.
  const std::vector<std::string> names = GalleryScreens(TENPAKU_KEEPS_HISTORY);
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

// Every picture the gallery draws is its reference, pixel for pixel. A picture that differs is
// copied beside its reference as NAME-ACTUAL.png; scripts/update-pictures takes the drawn ones as
// the references after a change made on purpose. A build that keeps no history draws no
// statistics pages, and their references are left unread.
TEST(GalleryTool, EveryScreenIsItsReferencePicture) {
  const std::filesystem::path out = DrawGallery("screens_pictures");
  const std::filesystem::path references = TENPAKU_REFERENCE_PICTURES;
  std::string differing;
  for (const std::string& name : GalleryScreens(TENPAKU_KEEPS_HISTORY)) {
    const std::filesystem::path drawn = out / (name + ".png");
    const std::filesystem::path reference = references / (name + ".png");
    const std::filesystem::path actual = references / (name + "-ACTUAL.png");
    const RgbImage want = ReadPng(reference.string());
    const RgbImage got = ReadPng(drawn.string());
    ASSERT_EQ(got.width, 640) << name << " was not drawn";
    if (got.width == want.width && got.height == want.height && got.rgb == want.rgb) {
      std::filesystem::remove(actual);
      continue;
    }
    std::filesystem::copy_file(drawn, actual, std::filesystem::copy_options::overwrite_existing);
    differing += " " + name;
  }
  EXPECT_EQ(differing, "") << "these screens differ from their references in " << references
                           << "; each one drawn is NAME-ACTUAL.png beside it";
}

// The reference folder holds the pictures of every screen of a build that keeps histories, and no
// others.
TEST(GalleryTool, TheReferencesAreTheScreensOfTheGallery) {
  std::vector<std::string> want = GalleryScreens(true);
  std::vector<std::string> have;
  for (const auto& entry : std::filesystem::directory_iterator(TENPAKU_REFERENCE_PICTURES)) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = "-ACTUAL.png";
    if (file.size() > suffix.size() && file.ends_with(suffix)) continue;
    have.push_back(entry.path().stem().string());
  }
  std::sort(want.begin(), want.end());
  std::sort(have.begin(), have.end());
  EXPECT_EQ(have, want);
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
