#pragma once

// The fonts every view is drawn with. The platform's system font and its symbols are stood in
// for by fonts from Debian's packages, loaded by the application itself (not looked up among
// whatever the machine has), so a picture is the same on every machine: Inter for Latin
// text, Noto Sans CJK for Chinese, and Material Icons for the system symbols, which are drawn
// by their ligature names ("close" for "xmark"). A symbol without a stand-in is drawn by hand
// (see drawSymbol).

#include <QFont>
#include <QRectF>
#include <QString>
#include <string_view>

class QColor;
class QPainter;

namespace brellow::ui {

// Loads the packaged fonts once; false when one of them could not be loaded (drawing then
// falls back to Qt's default font, and picture tests fail loudly). Needs a QGuiApplication.
bool installFonts();

// Sizes are in the platform's points, which are device-independent pixels (a 1.0 scale draws
// 11 points as 11 pixels, a Retina 2.0 scale as 22).
//
// The system font at `points`, with the given weight; Chinese text falls back to Noto Sans CJK.
QFont systemFont(double points, QFont::Weight weight = QFont::Normal);

// The font that draws symbols at `points`.
QFont symbolFont(double points);
// The symbol font's ligature for a system symbol name, or nothing when it has no stand-in.
QString symbolLigature(std::string_view systemSymbolName);

// Draws the system symbol centred in `box`, in `colour`: through the symbol font where it has
// a stand-in, else a simple drawn shape (a rounded square), so nothing is ever left blank.
void drawSymbol(QPainter& painter, std::string_view systemSymbolName, const QRectF& box,
                double points, const QColor& colour);

}  // namespace brellow::ui
