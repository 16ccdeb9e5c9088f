// A fresh headless machine for each test, with helpers to read the text layer back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "machine/console.h"
#include "machine/headless.h"
#include "machine/sjis.h"
#include "tests/support/text_reader.h"

class MachineTest : public ::testing::Test {
 protected:
  HeadlessMachine headless;
  Machine& m = headless.machine;

  const TextCell& Cell(int row, int column) const { return CellAt(m, row, column); }
  // The row's characters as Shift-JIS bytes, trailing blanks dropped.
  std::string RowSjis(int row) const { return TrimmedRight(::RowSjis(m, row)); }
  std::string Row(int row) const { return Utf8FromSjis(RowSjis(row)); }
  std::uint8_t Pixel(int x, int y) const {
    return m.pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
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
