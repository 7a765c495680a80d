#include "base/number_text.h"

#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace brellow {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Whether `text` is a decimal number in full: -?(d+(.d*)?|.d+)([eE][+-]?d+)?
bool isDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i - start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

}  // namespace

std::optional<double> parseFiniteNumber(std::string_view text) {
  // The grammar is checked here because the standard streams differ in what else they take
  // (hexadecimal, "inf"); the stream, in the classic locale, then reads the value exactly.
  // std::from_chars would do both, but not every platform's library has it for doubles.
  if (!isDecimalNumber(text)) return std::nullopt;
  std::istringstream stream{std::string(text)};
  stream.imbue(std::locale::classic());
  double value = 0;
  stream >> value;
  if (stream.fail() || !stream.eof() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace brellow
