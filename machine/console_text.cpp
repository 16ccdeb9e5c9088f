// The text layer: writing characters at the cursor, line feeds and scrolling, free-format and
// formatted numbers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/machine.h"
#include "machine/sjis.h"

namespace {

constexpr int kWindowRows = 24;  // rows 1..24 scroll; row 25 never does

TextCell& CellAt(Machine& m, int row, int column) {
  return m.text[static_cast<std::size_t>((row - 1) * kTextColumns + (column - 1))];
}

// Blanks the other half of a double-width character whose half at (row, column) is about to be
// overwritten, so that no half is left on its own.
void BreakCharacterAt(Machine& m, int row, int column) {
  TextCell& cell = CellAt(m, row, column);
  if (cell.half == TextCell::kLeftHalf && column < kTextColumns) {
    CellAt(m, row, column + 1) = TextCell{};
  } else if (cell.half == TextCell::kRightHalf && column > 1) {
    CellAt(m, row, column - 1) = TextCell{};
  }
}

void LineFeed(Machine& m) {
  m.cursorColumn = 1;
  if (m.cursorRow < kWindowRows) {
    ++m.cursorRow;
    return;
  }
  auto first = m.text.begin();
  std::copy(first + kTextColumns, first + kWindowRows * kTextColumns, first);
  std::fill(first + (kWindowRows - 1) * kTextColumns, first + kWindowRows * kTextColumns,
            TextCell{});
  m.cursorRow = kWindowRows;
}

// Writes one character (code is a byte, or lead << 8 | trail when width is 2) at the cursor.
void PutCharacter(Machine& m, std::uint16_t code, int width) {
  if (m.cursorColumn + width - 1 > kTextColumns) LineFeed(m);
  const int row = m.cursorRow;
  const int column = m.cursorColumn;
  const auto colour = static_cast<std::uint8_t>(m.textColour);
  BreakCharacterAt(m, row, column);
  if (width == 1) {
    CellAt(m, row, column) = TextCell{code, colour, TextCell::kWhole};
  } else {
    BreakCharacterAt(m, row, column + 1);
    CellAt(m, row, column) = TextCell{code, colour, TextCell::kLeftHalf};
    CellAt(m, row, column + 1) = TextCell{code, colour, TextCell::kRightHalf};
  }
  m.cursorColumn += width;
}

// Writes a Shift-JIS byte string; returns the number of characters written. A lead byte without
// a valid trail byte after it takes one cell and shows no glyph.
int PutText(Machine& m, std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(byte) && i + 1 < text.size() &&
        IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
      const auto trail = static_cast<unsigned char>(text[i + 1]);
      PutCharacter(m, static_cast<std::uint16_t>(byte << 8 | trail), 2);
      i += 2;
    } else {
      PutCharacter(m, byte, 1);
      i += 1;
    }
  }
  return count;
}

// Runs `write` on the text layer, then charges the printed characters. The screen version moves
// only when a cell changed: a text printed over itself is no change.
template <typename Write>
void WriteText(Write&& write) {
  Machine& m = TheMachine();
  const std::array<TextCell, kTextColumns * kTextRows> before = m.text;
  const int characters = write(m);
  if (m.text != before) ++m.screenVersion;
  m.Spend(pacing::kCharNanos * characters);
}

// Free format: a blank or "-", the digits, a blank. Whole numbers print without a point;
// others print with up to 7 significant digits.
std::string FreeFormat(float value) {
  std::string digits;
  const double magnitude = std::fabs(static_cast<double>(value));
  char buffer[64];
  if (magnitude == std::floor(magnitude) && magnitude < 1e16) {
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.7G", magnitude);
  }
  digits = buffer;
  return (std::signbit(value) && magnitude != 0 ? "-" : " ") + digits + " ";
}

// Adds one to a string of decimal digits, growing it when it carries out.
void IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

struct NumericField {
  int integerPositions = 0;
  int decimals = 0;
  bool hasPoint = false;
};

// The text of `value` in a numeric field: rounded half up in magnitude on the 16-digit decimal
// form of the stored value, right-aligned; "%" and the full number when it does not fit.
std::string FormatNumber(float value, const NumericField& field) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (!std::isfinite(magnitude)) {
    return std::string("%") + (std::signbit(value) ? "-" : "") +
           (std::isnan(value) ? "NAN" : "INF");
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15e", magnitude);
  // buffer: d.ddddddddddddddde±XX
  std::string significant;
  significant += buffer[0];
  significant.append(buffer + 2, 15);
  const int exponent = std::atoi(buffer + 18);
  std::string integerPart;
  std::string fraction;
  const int pointAt = exponent + 1;  // digits before the point
  if (pointAt > 0) {
    if (pointAt >= static_cast<int>(significant.size())) {
      integerPart = significant + std::string(static_cast<std::size_t>(pointAt) - 16, '0');
    } else {
      integerPart = significant.substr(0, static_cast<std::size_t>(pointAt));
      fraction = significant.substr(static_cast<std::size_t>(pointAt));
    }
  } else {
    fraction = std::string(static_cast<std::size_t>(-pointAt), '0') + significant;
  }
  const auto decimals = static_cast<std::size_t>(field.decimals);
  fraction.resize(std::max(fraction.size(), decimals + 1), '0');
  const bool roundUp = fraction[decimals] >= '5';
  std::string kept = integerPart + fraction.substr(0, decimals);
  if (roundUp) IncrementDigits(kept);
  integerPart = kept.substr(0, kept.size() - decimals);
  const std::string decimalDigits = kept.substr(kept.size() - decimals);
  integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size()));

  const bool isZero = kept.find_first_not_of('0') == std::string::npos;
  const bool negative = std::signbit(value) && !isZero;
  const int sign = negative ? 1 : 0;
  if (integerPart.empty() && field.integerPositions - sign >= 1) integerPart = "0";
  const int needed = sign + static_cast<int>(integerPart.size());
  std::string number = (negative ? "-" : "") + integerPart;
  if (field.hasPoint) number += "." + decimalDigits;
  if (needed > field.integerPositions) return "%" + number;
  return std::string(static_cast<std::size_t>(field.integerPositions - needed), ' ') + number;
}

// One piece of a format: a literal run, a numeric field or a string field.
struct FormatPiece {
  enum Kind { kLiteral, kNumber, kString } kind;
  std::string_view literal;
  NumericField field;
};

// Splits a format into pieces. Trail bytes of double-width characters are never read as "#" or
// "@".
std::vector<FormatPiece> ParseFormat(std::string_view format) {
  std::vector<FormatPiece> pieces;
  std::size_t literalStart = 0;
  auto flushLiteral = [&](std::size_t end) {
    if (end > literalStart) {
      pieces.push_back(
          {FormatPiece::kLiteral, format.substr(literalStart, end - literalStart), {}});
    }
  };
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '#') {
      flushLiteral(i);
      NumericField field;
      while (i < format.size() && format[i] == '#') {
        ++field.integerPositions;
        ++i;
      }
      if (i + 1 < format.size() && format[i] == '.' && format[i + 1] == '#') {
        field.hasPoint = true;
        ++i;
        while (i < format.size() && format[i] == '#') {
          ++field.decimals;
          ++i;
        }
      }
      pieces.push_back({FormatPiece::kNumber, {}, field});
      literalStart = i;
    } else if (c == '@') {
      flushLiteral(i);
      pieces.push_back({FormatPiece::kString, {}, {}});
      literalStart = ++i;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      i += (IsLeadByte(byte) && i + 1 < format.size()) ? 2 : 1;
    }
  }
  flushLiteral(format.size());
  return pieces;
}

}  // namespace

void ClearScreen() {
  Machine& m = TheMachine();
  const bool blank = std::all_of(m.text.begin(), m.text.end(),
                                 [](const TextCell& cell) { return cell == TextCell{}; }) &&
                     std::all_of(m.pixels.begin(), m.pixels.end(), [](std::uint8_t p) { return p == 0; });
  m.text.fill(TextCell{});
  m.pixels.fill(0);
  m.cursorRow = 1;
  m.cursorColumn = 1;
  if (!blank) ++m.screenVersion;
  m.Spend(pacing::kClearNanos);
}

void SetTextColour(int colour) {
  if (colour < 0 || colour > 31) FatalArgumentError();
  // 8..31 carry attribute bits that this machine does not show; the low three bits choose the
  // colour.
  TheMachine().textColour = colour & 7;
}

void MoveCursor(int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) FatalArgumentError();
  Machine& m = TheMachine();
  m.cursorRow = row;
  m.cursorColumn = column;
}

void PrintText(std::string_view text, bool lineFeed) {
  WriteText([&](Machine& m) {
    const int count = PutText(m, text);
    if (lineFeed) LineFeed(m);
    return count;
  });
}

void PrintNumber(float value, bool lineFeed) {
  PrintText(FreeFormat(value), lineFeed);
}

// Items are put into the fields in order; when items remain at the end of the format, it is
// used again from its start. A format without fields, or an item of the wrong kind for its
// field, is a programming error.
void PrintFormatted(std::string_view format, std::initializer_list<FormatItem> items) {
  const std::vector<FormatPiece> pieces = ParseFormat(format);
  std::size_t fieldCount = 0;
  for (const FormatPiece& piece : pieces) fieldCount += piece.kind != FormatPiece::kLiteral;
  if (fieldCount == 0 || items.size() == 0) FatalArgumentError();

  std::string out;
  std::size_t p = 0;
  for (const FormatItem& item : items) {
    for (;; ++p) {
      if (p == pieces.size()) p = 0;
      if (pieces[p].kind != FormatPiece::kLiteral) break;
      out += pieces[p].literal;
    }
    const FormatPiece& field = pieces[p];
    if ((field.kind == FormatPiece::kString) != item.isText) FatalArgumentError();
    out += item.isText ? item.text : FormatNumber(item.number, field.field);
    ++p;
  }
  // The literal characters up to the next field or the end of the format.
  for (; p < pieces.size() && pieces[p].kind == FormatPiece::kLiteral; ++p) {
    out += pieces[p].literal;
  }
  PrintText(out, true);
}
