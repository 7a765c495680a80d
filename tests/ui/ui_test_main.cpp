// The main of the Qt tests: see ui_test_main.h.
#include "ui_test_main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ui/paint_threads.h"
#include "ui/ui_fonts.h"

namespace brellow::testing {
namespace {

QtPlatformSetUp platformSetUp = nullptr;  // constant-initialized: set before main runs

}  // namespace

bool installQtPlatformSetUp(QtPlatformSetUp setUp) {
  platformSetUp = setUp;
  return true;
}

}  // namespace brellow::testing

int main(int argc, char** argv) {
  if (brellow::testing::platformSetUp) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing |= std::string_view(argv[i]) == "--gtest_list_tests";
    brellow::testing::platformSetUp(listing);
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  brellow::ui::keepPaintingOnOneThread();  // as the applications paint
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
