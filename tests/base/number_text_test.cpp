#include "base/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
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
  for (std::string_view text : {"", "-", ".", "e3", "1e", "1e+", "+1", " 1", "1 ", "1.5x",
                                "1,5", "0x10", "inf", "-inf", "nan", "1e999", "--1", "1..2",
                                "1e3.5"}) {
    EXPECT_FALSE(parseFiniteNumber(text).has_value()) << '"' << text << '"';
  }
}

// A toolkit may set the process's locale from the environment; a German one writes decimals
// with a comma. Scripts keep their point.
TEST(NumberText, IgnoresTheProcessLocale) {
  const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(parseFiniteNumber("1.5"), 1.5);
  EXPECT_FALSE(parseFiniteNumber("1,5").has_value());
  if (german) std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace brellow
