// Wrapping and shortening text for the layouts, with metrics that make widths easy to read:
// every Latin character 1 point wide, every Chinese one 2.
#include "views/text_layout.h"

#include <gtest/gtest.h>

namespace brellow {
namespace {

class GridMetrics final : public TextMetrics {
 public:
  double width(std::string_view text, const FontSpec&) const override {
    double w = 0;
    for (std::string_view cp : codePoints(text)) w += cp.size() > 1 ? 2 : 1;
    return w;
  }
  double lineHeight(const FontSpec&) const override { return 12; }
};

struct WrapCase {
  std::string text;
  double width;
  std::vector<std::string> lines;
};

TEST(TextLayout, WrapsAtBlanksBetweenChineseCharactersAndWhereAWordMust) {
  const WrapCase cases[] = {
      {"Launch at Login", 20, {"Launch at Login"}},
      {"Launch at Login", 10, {"Launch at", "Login"}},
      {"Launch at Login", 6, {"Launch", "at", "Login"}},
      {"Unbreakableword", 6, {"Unbrea", "kablew", "ord"}},
      {"缓存预览图到磁盘。", 8, {"缓存预览", "图到磁", "盘。"}},  // no line starts with "。"
      {"Dock 图标点击", 10, {"Dock 图标", "点击"}},
      {"one\ntwo", 20, {"one", "two"}},
      {"", 10, {""}},
  };
  GridMetrics metrics;
  for (const WrapCase& c : cases)
    EXPECT_EQ(wrapText(c.text, FontSpec{}, c.width, metrics), c.lines) << c.text;
}

TEST(TextLayout, ShorteningInTheMiddleKeepsBothEnds) {
  GridMetrics metrics;
  const std::string path = "/Users/someone/Library/Caches/Thumbnails";
  EXPECT_EQ(truncateMiddle(path, FontSpec{}, 100, metrics), path);
  const std::string shortened = truncateMiddle(path, FontSpec{}, 15, metrics);
  EXPECT_EQ(shortened, "/Users/…bnails");  // the ellipsis is 2 wide here
  EXPECT_LE(metrics.width(shortened, FontSpec{}), 15);
  EXPECT_EQ(truncateMiddle(path, FontSpec{}, 0.5, metrics), "…");
}

TEST(TextLayout, MalformedUtf8IsCutByteByByteNotDropped) {
  const std::string text = "a\xE4\xB8z";  // a Chinese character cut short
  const auto cps = codePoints(text);
  ASSERT_EQ(cps.size(), 4u);
  std::string joined;
  for (std::string_view cp : cps) joined += cp;
  EXPECT_EQ(joined, text);
}

}  // namespace
}  // namespace brellow
