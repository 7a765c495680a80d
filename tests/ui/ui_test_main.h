#pragma once

// The one main of the Qt test programs (ui_test_main.cpp): one QApplication for the whole run,
// the packaged fonts installed before any test draws, and Qt's platform chosen before the
// application object exists: offscreen (no display needed, and pixel-exact grabs) unless the
// program installs a set-up of its own, from a static initializer, that chooses another.

namespace brellow::testing {

// Runs before the application object is made; `listingTests` when the run only lists the
// tests (--gtest_list_tests), which needs no display.
using QtPlatformSetUp = void (*)(bool listingTests);

// Installs the program's set-up; returns true, to initialize a namespace-scope constant with.
bool installQtPlatformSetUp(QtPlatformSetUp setUp);

}  // namespace brellow::testing
