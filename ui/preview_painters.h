#pragma once

// The painters of the window preview's contents: the bar and the large preview.

#include <memory>

#include "preview/large_preview_content.h"
#include "preview/preview_bar_content.h"
#include "ui/content_painter.h"
#include "ui/large_preview_painter.h"
#include "ui/preview_bar_painter.h"

namespace brellow::ui {

inline void addPreviewPainters(ContentPainters& painters) {
  painters.add<PreviewBarContent>(std::make_unique<PreviewBarPainter>());
  painters.add<LargePreviewContent>(std::make_unique<LargePreviewPainter>());
}

}  // namespace brellow::ui
