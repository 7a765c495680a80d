// The packaged fonts and symbols draw the same picture on every machine.
#include "ui/ui_fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "picture_compare.h"

namespace brellow::ui {
namespace {

TEST(UiFonts, TheSystemFontIsThePackagedOneForLatinAndChinese) {
  // QFontInfo reports the font that was really matched, not the one asked for, so a packaged font
  // that failed to load shows up here as another family.
  EXPECT_EQ(QFontInfo(systemFont(13)).family(), "Inter");
  EXPECT_EQ(QFontInfo(symbolFont(13)).family(), "Material Icons");
  EXPECT_EQ(systemFont(11).pixelSize(), 11);
  EXPECT_EQ(symbolLigature("xmark"), "close");
  // An unknown name gives an empty string, not the name itself.
  EXPECT_EQ(symbolLigature("no.such.symbol"), "");
}

TEST(UiFonts, TextInBothLanguagesAndSymbols) {
  QImage image(260, 90, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(40, 40, 48));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(QColor(255, 255, 255, 230));
  painter.setFont(systemFont(11, QFont::Medium));
  painter.drawText(QRectF(8, 6, 244, 16), Qt::AlignLeft, "Check for Updates – Inbox (3)");
  painter.setFont(systemFont(13, QFont::Bold));
  painter.drawText(QRectF(8, 26, 244, 20), Qt::AlignLeft, "检查更新 设置 预览");
  drawSymbol(painter, "xmark", QRectF(8, 54, 28, 28), 20, Qt::white);
  drawSymbol(painter, "rectangle.on.rectangle", QRectF(44, 54, 28, 28), 24, Qt::white);
  // A name without a ligature is drawn on purpose, so the reference also fixes what drawSymbol
  // leaves in that place.
  drawSymbol(painter, "no.such.symbol", QRectF(80, 54, 28, 28), 20, Qt::white);
  // Ends painting before the image is read for the comparison.
  painter.end();
  EXPECT_TRUE(testing::matchesPicture(image, "fonts_sample"));
}

}  // namespace
}  // namespace brellow::ui
