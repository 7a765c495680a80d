#include "preview/large_preview_content.h"

namespace brellow {

std::optional<ViewRect> LargePreviewContent::imageRect(Size windowSize) const {
  if (!image_ || image_->isEmpty()) return std::nullopt;
  const Size points = image_->pointSize;
  const double x =
      alignment_ == LargePreviewAlignment::topRight ? windowSize.width - points.width : 0;
  return ViewRect(x, 0, points.width, points.height);
}

Scene LargePreviewContent::scene(Size windowSize) const {
  Scene scene{windowSize, Appearance::light, {}};
  if (const auto rect = imageRect(windowSize))
    scene.items.emplace_back(SceneImage{.rect = *rect, .image = image_});
  return scene;
}

}  // namespace brellow
