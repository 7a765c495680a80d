// The large preview's content: the image at its own point size, against the window's top-left
// corner, or its top-right corner for a window that reaches past the primary display's left
// edge.
#include "preview/large_preview_content.h"

#include <gtest/gtest.h>

namespace brellow {
namespace {

ImageRef pictureOf(int w, int h, Size points) {
  auto i = std::make_shared<Image>(w, h);
  i->pointSize = points;
  return i;
}

TEST(LargePreviewContent, TheImageKeepsItsPointSizeAgainstTheChosenCorner) {
  const auto retina = pictureOf(1600, 1200, {800, 600});
  const struct {
    const char* what;
    ImageRef picture;
    LargePreviewAlignment alignment;
    Size window;
    std::optional<ViewRect> drawn;
  } cases[] = {
      {"top-left", retina, LargePreviewAlignment::topLeft, {800, 600}, ViewRect(0, 0, 800, 600)},
      {"top-right", retina, LargePreviewAlignment::topRight, {800, 600}, ViewRect(0, 0, 800, 600)},
      // Captured smaller than the window (part of it off screen): never stretched.
      {"top-left, narrower",
       pictureOf(600, 600, {600, 600}),
       LargePreviewAlignment::topLeft,
       {800, 600},
       ViewRect(0, 0, 600, 600)},
      {"top-right, narrower",
       pictureOf(600, 600, {600, 600}),
       LargePreviewAlignment::topRight,
       {800, 600},
       ViewRect(200, 0, 600, 600)},
      {"no image", nullptr, LargePreviewAlignment::topLeft, {800, 600}, std::nullopt},
      {"empty image",
       pictureOf(0, 0, {0, 0}),
       LargePreviewAlignment::topRight,
       {800, 600},
       std::nullopt},
  };
  for (const auto& c : cases) {
    const LargePreviewContent content(c.picture, c.alignment);
    EXPECT_EQ(content.imageRect(c.window), c.drawn) << c.what;
  }
}

}  // namespace
}  // namespace brellow
