#include "base/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace brellow {
namespace {

TEST(PrintableText, ControlCharactersAndBrokenBytesShowAsEscapes) {
  const std::pair<std::string, std::string> cases[] = {
      {"Inbox (3) – Mail", "Inbox (3) – Mail"},
      {"报告.txt 🚀", "报告.txt 🚀"},
      {std::string("a\0b", 3), "a\\u0000b"},
      {"ring\a", "ring\\u0007"},
      {"\x1b[31mred\x1b[0m", "\\u001b[31mred\\u001b[0m"},
      {"\x1b]0;owned\a", "\\u001b]0;owned\\u0007"},
      {"two\nlines\r\t", "two\\u000alines\\u000d\\u0009"},
      {"del\x7f", "del\\u007f"},
      {"\xc2\x9b" "31m", "\\u009b31m"},  // CSI as one character
      {"\xc2\x85\xc2\xa0", "\\u0085\xc2\xa0"},  // NEL escaped; a no-break space is text
      {"\x9b" "31m", "\\x9b31m"},  // CSI as a lone byte: not UTF-8
      {"cut \xe2\x80", "cut \\xe2\\x80"},
      {"\xc0\xaf", "\\xc0\\xaf"},  // an overlong "/"
      {"", ""},
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(printableText(text), shown);
  }
}

}  // namespace
}  // namespace brellow
