/*
 * Places a window's image inside the floating window and describes it to a screen reader, using
 * one computed rect for both the drawing and the accessible element.
 */
#include "preview/large_preview_content.h"

namespace brellow {

std::optional<ViewRect> LargePreviewContent::imageRect(Size windowSize) const {
  if (!image_ || image_->isEmpty()) return std::nullopt;
  const Size points = image_->pointSize;
  // Can be negative: an image 1000 points wide in an 800-point window gets x = -200, so the right
  // edges meet and the left 200 points fall outside.
  const double x =
      alignment_ == LargePreviewAlignment::topRight ? windowSize.width - points.width : 0;
  return ViewRect(x, 0, points.width, points.height);
}

Scene LargePreviewContent::scene(Size windowSize) const {
  Scene scene{windowSize, Appearance::light, {}};
  const auto rect = imageRect(windowSize);
  if (rect) scene.items.emplace_back(SceneImage{.rect = *rect, .image = image_});
  const AppLanguage language = language_ ? language_->get() : AppLanguage::english;
  scene.accessible = {
      .id = "largePreview",
      .role = AccessibleRole::image,
      .name = std::string(chooseText(language, "窗口大图预览", "Large window preview")),
      .rect = rect.value_or(ViewRect(ViewPoint{0, 0}, windowSize))};
  return scene;
}

}  // namespace brellow
