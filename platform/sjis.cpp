/*
 * Converts text between UTF-8 and CP932 through iconv. Towards CP932 the text is converted whole,
 * and one character without a code fails it: TrySjis reports that as nullopt, which Sjis turns
 * into an exception. Towards UTF-8 bad bytes are no failure: the text is walked character by
 * character, and one that cannot be converted becomes '?'.
 */
#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace {

// An iconv descriptor for one conversion, closed on scope exit.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in`; false when a byte sequence has no conversion.
  bool Convert(std::string_view in, std::string& out) {
    // Puts the descriptor back in its initial state, since Utf8FromSjis goes on using one
    // converter after a failed piece.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char buffer[256];
    // A full buffer ends a round with E2BIG, and the next resumes where iconv left inPtr: 300
    // ASCII bytes take rounds of 256 and 44.
    while (inLeft > 0) {
      char* outPtr = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
      if (result == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> TrySjis(std::string_view utf8) {
  Converter converter("CP932", "UTF-8");
  std::string out;
  if (!converter.Convert(utf8, out)) return std::nullopt;
  return out;
}

std::string Sjis(std::string_view utf8) {
  std::optional<std::string> out = TrySjis(utf8);
  if (!out) {
    throw std::invalid_argument("text has a character without a CP932 code: " + std::string(utf8));
  }
  return std::move(*out);
}

std::string Utf8FromSjis(std::string_view sjis) {
  Converter converter("UTF-8", "CP932");
  std::string out;
  std::string piece;
  for (std::size_t i = 0; i < sjis.size();) {
    const auto byte = static_cast<unsigned char>(sjis[i]);
    std::size_t length = 1;
    if (IsLeadByte(byte)) {
      if (i + 1 >= sjis.size() || !IsTrailByte(static_cast<unsigned char>(sjis[i + 1]))) {
        // Only the lead byte is given up, so the byte after it is still read on its own: 81 20
        // gives '?' and a space.
        out += '?';
        ++i;
        continue;
      }
      length = 2;
    }
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else if (converter.Convert(sjis.substr(i, length), piece) && !piece.empty()) {
      out += piece;
    } else {
      out += '?';
    }
    i += length;
  }
  return out;
}
