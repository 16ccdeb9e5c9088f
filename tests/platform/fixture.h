// A fresh headless machine for each test, with helpers to read the text layer back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/headless.h"
#include "platform/sjis.h"

class MachineTest : public ::testing::Test {
 protected:
  HeadlessMachine headless;
  Machine& m = headless.machine;

  const TextCell& Cell(int row, int column) const {
    return m.text[static_cast<std::size_t>((row - 1) * 80 + (column - 1))];
  }
  // The row's characters as Shift-JIS bytes, trailing blanks dropped.
  std::string RowSjis(int row) const {
    std::string out;
    for (int column = 1; column <= 80; ++column) {
      const TextCell& cell = Cell(row, column);
      if (cell.part == TextCell::kRightHalf) continue;
      if (cell.code > 0xFF) out += static_cast<char>(cell.code >> 8);
      out += static_cast<char>(cell.code & 0xFF);
    }
    return out.erase(out.find_last_not_of(' ') + 1);
  }
  std::string Row(int row) const { return Utf8FromSjis(RowSjis(row)); }
  std::uint8_t Pixel(int x, int y) const { return m.pixels[static_cast<std::size_t>(y * 640 + x)]; }
  // Runs `body`, which must end the program; returns the exit status.
  template <typename Body>
  int EndStatus(Body&& body) {
    try {
      body();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }
};
