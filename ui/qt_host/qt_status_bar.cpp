/*
 * Puts an item in the system tray and routes clicks on it either to a stored action or to a native
 * menu built from the caller's entries. The status bar hands out the items, which share its
 * terminate handler by reference. Pictures become Qt icons, with a drawn glyph where there are no
 * pixels to use. Setting a menu rebuilds it whole, and a programmatic click prefers the menu to
 * the action.
 */
#include "ui/qt_host/qt_status_bar.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <memory>

namespace brellow::ui {

namespace {

// 18 points, the menu bar's icon size: three squares stepping down to the right.
QIcon symbolIcon() {
  // 36 pixels at ratio 2 make 18 points; the last square spans 8 to 17, so its 1.4-point outline
  // ends at 17.7, inside the edge.
  QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1.4));
  for (int i = 0; i < 3; ++i) painter.drawRoundedRect(QRectF(2 + 3 * i, 2 + 3 * i, 9, 9), 2, 2);
  painter.end();
  QIcon icon(QPixmap::fromImage(image));
  icon.setIsMask(true);
  return icon;
}

QIcon iconOf(const StatusItemImage& image) {
  if (image.source == StatusItemImage::Source::systemSymbol || !image.image ||
      image.image->isEmpty())
    return symbolIcon();
  const Image& pixels = *image.image;
  QImage picture(pixels.pixels.data(), pixels.width, pixels.height,
                 static_cast<qsizetype>(pixels.bytesPerRow()), QImage::Format_RGBA8888);
  // The QImage above only borrows the caller's pixels; the copy owns its own, so the icon does not
  // depend on how long the image lives.
  QPixmap pixmap = QPixmap::fromImage(picture.copy());
  const Size points = image.size.value_or(pixels.pointSize);
  // 36 pixels shown at 18 points give a ratio of 2; the check keeps a zero width from becoming a
  // divisor.
  if (points.width > 0) pixmap.setDevicePixelRatio(pixels.width / points.width);
  QIcon icon(pixmap);
  icon.setIsMask(image.isTemplate);
  return icon;
}

class QtStatusItem final : public StatusItem {
 public:
  explicit QtStatusItem(const std::function<void()>& terminate) : terminate_(terminate) {
    QObject::connect(
        &icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
          if (reason == QSystemTrayIcon::Trigger && (sendOn_ & kStatusItemLeftMouseUp) && action_)
            action_();
          if (reason == QSystemTrayIcon::Context && (sendOn_ & kStatusItemRightMouseUp) && action_)
            action_();
        });
  }

  void setImage(StatusItemImage image) override {
    icon_.setIcon(iconOf(image));
    icon_.setToolTip(QString::fromStdString(image.accessibilityDescription));
  }
  void setVisible(bool visible) override { icon_.setVisible(visible); }
  bool isVisible() const override { return icon_.isVisible(); }
  void setAction(std::function<void()> action, unsigned sendOn) override {
    action_ = std::move(action);
    sendOn_ = sendOn;
  }
  void setMenu(MenuRef menu) override {
    menuValue_ = std::move(menu);
    menu_.reset();
    if (menuValue_) {
      menu_ = std::make_unique<QMenu>();
      for (const MenuItem& item : menuValue_->items) addEntry(item);
    }
    icon_.setContextMenu(menu_.get());
  }
  // Ignores the sendOn mask, which filters real clicks only; exec returns once the menu has
  // closed.
  void performClick() override {
    if (menu_)
      menu_->exec(icon_.geometry().bottomLeft());
    else if (action_)
      action_();
  }

 private:
  void addEntry(const MenuItem& item) {
    if (item.kind == MenuItem::Kind::separator) {
      menu_->addSeparator();
      return;
    }
    QAction* action = menu_->addAction(QString::fromStdString(item.title));
    if (!item.keyEquivalent.empty())
      action->setShortcut(QKeySequence(QString::fromStdString("Ctrl+" + item.keyEquivalent)));
    if (item.standardAction == MenuItem::StandardAction::terminate) {
      QObject::connect(action, &QAction::triggered, [this] {
        if (terminate_) terminate_();
      });
    } else if (item.action) {
      QObject::connect(action, &QAction::triggered, [callback = item.action] { callback(); });
    }
  }

  // Refers to the QtStatusBar's own handler, so that object must outlive the item.
  const std::function<void()>& terminate_;
  QSystemTrayIcon icon_;
  // The tray icon does not own its context menu, so the item keeps it alive.
  std::unique_ptr<QMenu> menu_;
  MenuRef menuValue_;
  std::function<void()> action_;
  unsigned sendOn_ = 0;
};

}  // namespace

std::unique_ptr<StatusItem> QtStatusBar::statusItem(double) {
  // Qt's tray icons are always square, the menu bar's thickness.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
  return std::make_unique<QtStatusItem>(terminate_);
}

}  // namespace brellow::ui
