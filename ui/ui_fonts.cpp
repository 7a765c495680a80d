#include "ui/ui_fonts.h"

#include <QColor>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <map>
#include <string>

namespace brellow::ui {

namespace {

constexpr const char* kTextFamily = "Inter";
constexpr const char* kCjkFamily = "Noto Sans CJK SC";
constexpr const char* kSymbolFamily = "Material Icons";

// System symbols and their Material Icons ligatures.
const std::map<std::string_view, const char*, std::less<>>& ligatures() {
  // The keys view string literals, which live as long as the program. Several names may share one
  // ligature, so the table cannot be read backwards.
  static const std::map<std::string_view, const char*, std::less<>> table = {
      {"rectangle.on.rectangle", "filter_none"},
      {"xmark", "close"},
      {"xmark.circle.fill", "cancel"},
      {"gearshape", "settings"},
      {"gearshape.fill", "settings"},
      {"lock.shield", "security"},
      {"hand.raised", "back_hand"},
      {"eye", "visibility"},
      {"rectangle.stack", "layers"},
      {"nosign", "block"},
      {"info.circle", "info"},
      {"checkmark.circle.fill", "check_circle"},
      {"exclamationmark.triangle.fill", "warning"},
      {"folder", "folder"},
      {"trash", "delete"},
      {"plus", "add"},
      {"minus", "remove"},
      {"arrow.clockwise", "refresh"},
      {"globe", "language"},
      {"power", "power_settings_new"},
      {"display", "desktop_windows"},
      {"square.and.arrow.down", "download"},
      {"dock.rectangle", "dock"},
      // The menu-bar item, its menu and the settings window.
      {"square.3.layers.3d.down.right", "layers"},
      {"xmark.circle", "highlight_off"},
      {"lock.shield.fill", "security"},
      {"minus.circle.fill", "remove_circle"},
      {"info.circle.fill", "info"},
      {"laptopcomputer", "laptop_mac"},
      {"menubar.rectangle", "web_asset"},
      {"chevron.up.chevron.down", "unfold_more"},
      {"checkmark", "check"},
      {"lightbulb.fill", "lightbulb"},
      {"exclamationmark.shield.fill", "gpp_maybe"},
      {"plus.circle.fill", "add_circle"},
      {"link.circle.fill", "link"},
      {"arrow.triangle.2.circlepath", "sync"},
  };
  return table;
}

// A platform point is a device-independent pixel here: sizes are set in pixels, so they do not
// depend on the logical DPI the Qt platform reports.
int pixelsFor(double points) {
  // Rounds to the nearest whole pixel, so 11.4 gives 11 and 11.5 gives 12. The floor of 1 matters
  // because Qt rejects a pixel size of zero: 0.3 would otherwise become 0.
  return std::max(1, static_cast<int>(points + 0.5));
}

QFont withoutHinting(QFont font) {
  // Hinting and subpixel order depend on the machine's settings; pictures must not.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  return font;
}

}  // namespace

bool installFonts() {
  static const bool installed = [] {
    bool all = true;
    for (const char* file :
         {BRELLOW_FONT_TEXT, BRELLOW_FONT_TEXT_MEDIUM, BRELLOW_FONT_TEXT_SEMIBOLD,
          BRELLOW_FONT_TEXT_BOLD, BRELLOW_FONT_CJK, BRELLOW_FONT_CJK_BOLD, BRELLOW_FONT_SYMBOLS}) {
      // A font the build did not find (on a Mac without it) is drawn with the system's own.
      if (*file == '\0') continue;
      all = QFontDatabase::addApplicationFont(QString::fromUtf8(file)) >= 0 && all;
    }
    return all;
  }();
  return installed;
}

QFont systemFont(double points, QFont::Weight weight) {
  QFont font;
  // Order matters: the second family serves characters the first lacks.
  font.setFamilies({QString::fromUtf8(kTextFamily), QString::fromUtf8(kCjkFamily)});
  font.setPixelSize(pixelsFor(points));
  font.setWeight(weight);
  return withoutHinting(font);
}

QFont symbolFont(double points) {
  QFont font(QString::fromUtf8(kSymbolFamily));
  font.setPixelSize(pixelsFor(points));
  return withoutHinting(font);
}

QString symbolLigature(std::string_view systemSymbolName) {
  const auto& table = ligatures();
  auto it = table.find(systemSymbolName);
  // An empty result is what sends drawSymbol() to its outline.
  return it == table.end() ? QString() : QString::fromUtf8(it->second);
}

void drawSymbol(QPainter& painter, std::string_view systemSymbolName, const QRectF& box,
                double points, const QColor& colour) {
  // Font, pen, brush and render hint all change below; the restore at the end gives the caller its
  // own back.
  painter.save();
  const QString ligature = symbolLigature(systemSymbolName);
  if (!ligature.isEmpty()) {
    painter.setFont(symbolFont(points));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, ligature);
  } else {
    // No stand-in: an outlined rounded square of the symbol's size.
    const double side = points * 0.8;
    // At 20 points the side is 16, the corner radius 3.2 and the line about 1.67 wide; below 12
    // points the line stays at 1.
    const QRectF shape(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, std::max(1.0, points / 12)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape, side / 5, side / 5);
  }
  painter.restore();
}

}  // namespace brellow::ui
