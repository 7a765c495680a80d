#pragma once

// Core Foundation and the accessibility value types, for the adapter's translation code: the
// system's own on a Mac; elsewhere, or when the build asks for it with BRELLOW_CF_STAND_IN
// (the macOS cross-compile check has no framework headers), the stand-in the translation
// tests run against (tests/mac_translation/core_foundation_stand_in.h, on the include path).

#if defined(__APPLE__) && !defined(BRELLOW_CF_STAND_IN)
#include <ApplicationServices/ApplicationServices.h>
#include <CoreFoundation/CoreFoundation.h>
#else
#include "core_foundation_stand_in.h"
#endif
