/*
 * Copies printable UTF-8 through and spells everything else as escapes, one character at a time.
 * The printing loop asks the length function about the front of the remaining text: 0 means a
 * single byte is escaped and skipped, so decoding resumes at the very next byte, and any other
 * length is consumed whole.
 */
#include "base/printable_text.h"

namespace brellow {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendEscaped(std::string& out, const char* prefix, unsigned value) {
  out += prefix;
  out += kHex[(value >> 4) & 0xF];
  out += kHex[value & 0xF];
}

}  // namespace

std::size_t utf8CharacterLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range allowed for the second byte
  // 0xC0 and 0xC1 could only begin overlong forms, so two-byte characters start at 0xC2.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before s[1] is read: a character cut off by the end of the text counts as malformed.
  if (s.size() < length) return 0;
  const auto second = static_cast<unsigned char>(s[1]);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    const auto next = static_cast<unsigned char>(s[k]);
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    const std::size_t length = utf8CharacterLength(text);
    if (length == 0) {
      appendEscaped(out, "\\x", c);
      text.remove_prefix(1);
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      appendEscaped(out, "\\u00", c);
    } else if (c == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) {
      appendEscaped(out, "\\u00", static_cast<unsigned char>(text[1]));  // U+0080–U+009F
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace brellow
