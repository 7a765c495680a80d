/*
 * Checks which texts parseFiniteNumber turns into a double and which it answers with an empty
 * optional. One table pairs accepted spellings with their values, a second lists refused ones, and
 * the last test parses under a global locale with a decimal comma.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <locale>
#include <optional>
#include <string_view>

namespace brellow {
namespace {

TEST(NumberText, ReadsDecimalNumbersInFull) {
  const struct {
    std::string_view text;
    double value;
  } cases[] = {
      {"0", 0},        {"42", 42},        {"-2", -2},     {"1.5", 1.5},      {".5", 0.5},
      {"2.", 2},       {"-0.25", -0.25},  {"1e3", 1000},  {"2.5E-2", 0.025}, {"1e+2", 100},
      {"0.1", 0.1},    {"007", 7},
  };
  for (const auto& c : cases) {
    const std::optional<double> read = parseFiniteNumber(c.text);
    ASSERT_TRUE(read.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*read, c.value) << c.text;
  }
}

TEST(NumberText, RefusesWhatIsNotAFiniteDecimalNumber) {
  // The whole text has to be the number, so a space or trailing letter refuses it; 1e999 is well
  // formed but overflows a double.
  for (std::string_view text : {"", "-", ".", "e3", "1e", "1e+", "+1", " 1", "1 ", "1.5x",
                                "1,5", "0x10", "inf", "-inf", "nan", "1e999", "--1", "1..2",
                                "1e3.5"}) {
    EXPECT_FALSE(parseFiniteNumber(text).has_value()) << '"' << text << '"';
  }
}

// A process may set a global locale whose decimal separator is a comma (as German has);
// scripts keep their point.
TEST(NumberText, IgnoresTheGlobalLocale) {
  struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The locale owns the facet and deletes it. Both parses finish before the previous locale
  // returns, so the checks run under the usual one.
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  const std::optional<double> point = parseFiniteNumber("1.5");
  const std::optional<double> comma = parseFiniteNumber("1,5");
  std::locale::global(previous);
  EXPECT_EQ(point, 1.5);
  EXPECT_FALSE(comma.has_value());
}

}  // namespace
}  // namespace brellow
