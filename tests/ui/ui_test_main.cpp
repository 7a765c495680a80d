// The main of the Qt tests: offscreen (no display needed, and pixel-exact grabs), one
// QApplication for the whole run, the packaged fonts installed before any test draws.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "ui/ui_fonts.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The machine's font configuration must not reach the pictures.
  ::setenv("QT_QPA_FONTDIR", BRELLOW_EMPTY_FONT_DIR, 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (!brellow::ui::installFonts()) {
    std::fprintf(stderr, "the packaged fonts could not be loaded\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
