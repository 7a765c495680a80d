#pragma once

// Painters draw the contents of this application's floating windows. A painter knows one kind
// of content (the preview bar, the large preview, the settings window) and draws it from what
// the content's Qt-free half computed, at a time on the dispatch clock (animations are
// functions of time). The same painter draws a content in a window of its own on a real
// screen and inside the simulated desktop's picture.

#include <QRectF>
#include <QSizeF>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/floating_windows.h"

class QPainter;

namespace brellow::ui {

class ContentPainter {
 public:
  virtual ~ContentPainter() = default;
  // Draws `content` into a window of `size` points (the painter's transform maps points to
  // device pixels), as it looks at `now` (dispatch clock seconds).
  virtual void paint(QPainter& painter, const FloatingWindowContent& content, const QSizeF& size,
                     double now) = 0;
  // Whether the content is animating at `now`, so the window must be drawn again soon; a
  // still content is drawn only when it asks to be (no repaint without a change).
  virtual bool isAnimating(const FloatingWindowContent& content, double now) const {
    (void)content;
    (void)now;
    return false;
  }
  // The parts of a window of `size` points that change while the content animates at `now`:
  // the window redraws only these in its next frame. The whole window, unless the painter's
  // content says less.
  virtual std::vector<QRectF> changingAreas(const FloatingWindowContent& content,
                                            const QSizeF& size, double now) const {
    (void)content;
    (void)now;
    return {QRectF(QPointF(0, 0), size)};
  }
};

// The painters of this build, by the type of content they draw.
class ContentPainters {
 public:
  template <class Content>
  void add(std::unique_ptr<ContentPainter> painter) {
    painters_[std::type_index(typeid(Content))] = std::move(painter);
  }
  // The painter for the content's type, or nullptr (the window is then left empty).
  ContentPainter* painterFor(const FloatingWindowContent& content) const {
    auto it = painters_.find(std::type_index(typeid(content)));
    return it == painters_.end() ? nullptr : it->second.get();
  }

 private:
  std::unordered_map<std::type_index, std::unique_ptr<ContentPainter>> painters_;
};

}  // namespace brellow::ui
