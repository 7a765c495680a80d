#pragma once

// The system's frameworks for the adapter's Objective-C++ files. On a Mac: AppKit, the
// accessibility, event-tap and window-server calls (ApplicationServices), ScreenCaptureKit
// and ServiceManagement. Elsewhere, for the Objective-C++ syntax check: GNUstep's Foundation and
// AppKit, the tests' Core Foundation stand-in, and our declarations of the macOS-only entries
// these files use (tests/objc_check/macos_only_entries.h). Include it first: it is the one
// place the platforms differ.

#if defined(__APPLE__)
#import <AppKit/AppKit.h>
#import <ApplicationServices/ApplicationServices.h>
#include <CoreFoundation/CoreFoundation.h>
#import <ScreenCaptureKit/ScreenCaptureKit.h>
#import <ServiceManagement/ServiceManagement.h>
#else
#import <AppKit/AppKit.h>
#import <Foundation/Foundation.h>

#include "core_foundation_stand_in.h"
#include "macos_only_entries.h"
#endif
