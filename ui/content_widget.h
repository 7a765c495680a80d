#pragma once

// A widget that shows one floating-window content with its painter and turns Qt's pointer
// input into the content's pointer events (entered, exited, moved, pressed, released,
// scrolled): the person at the screen takes the same road into the content as a script does
// through the simulated session. It redraws when the content asks to, and keeps redrawing only
// while the painter says the content animates. A screen reader reads it through the content's
// accessible tree (views/accessibility.h), when the content has one (ui/accessible_tree.h).

#include <QWidget>
#include <memory>

#include "base/dispatch.h"
#include "platform/floating_windows.h"
#include "ui/accessible_tree.h"
#include "ui/content_painter.h"

namespace brellow::ui {

class ContentWidget final : public QWidget, public AccessibleTreeSource {
 public:
  ContentWidget(std::shared_ptr<FloatingWindowContent> content, ContentPainter& painter,
                const Clock& clock, QWidget* parent = nullptr);
  ~ContentWidget() override;

  const std::shared_ptr<FloatingWindowContent>& content() const { return content_; }
  // The picture of the content at its current size (device pixel ratio `scale`), as a picture
  // test or the simulated desktop takes it.
  QImage picture(double scale) const;

  // The content's tree at the widget's size, now; presses go to the content.
  std::optional<AccessibleElement> accessibleTree() const override;
  bool pressAccessible(std::string_view id) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void send(PointerEvent::Kind kind, QPointF at, Qt::MouseButton button = Qt::NoButton);

  std::shared_ptr<FloatingWindowContent> content_;
  ContentPainter& painter_;
  const Clock& clock_;
};

}  // namespace brellow::ui
