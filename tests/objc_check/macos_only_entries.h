/*
 * Gives a parser on a non-Apple system enough of the macOS C and Objective-C interface to
 * type-check calls, and stops with an error where the real headers exist. C handles are pointers
 * to structs without a body, so they can be passed between calls but not looked into. The C
 * entries sit in one extern "C" block, while the Objective-C interfaces come after it, as
 * categories on existing AppKit and Foundation classes or as whole classes. Types used here
 * without a declaration must come from the two headers included first.
 */
#pragma once

// For the Objective-C++ syntax check only (never on a Mac): declarations, written from
// Apple's documentation, of the macOS entries the adapter's files use that neither GNUstep's
// headers nor the Core Foundation stand-in declare. Signatures follow the documentation; the
// numbers are there only so the files parse (a Mac uses its own headers). Nothing here is
// defined: the check compiles nothing to code.

#if defined(__APPLE__)
#error "macOS has the real declarations"
#endif

#import <AppKit/AppKit.h>
#include <sys/types.h>

#include "core_foundation_stand_in.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Core Foundation beyond the stand-in: bundles, preferences, distributed notifications,
// run loops and mach ports.
typedef CFTypeRef CFPropertyListRef;
// Each handle has its own struct tag, so C++ rejects passing, say, a bundle where a mach port is
// expected.
typedef struct BrellowCFBundle* CFBundleRef;
// Core Foundation's naming rule holds throughout: the caller owns what a Create or Copy call
// returns and must release it, while a Get result is borrowed.
CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
CFBundleRef CFBundleGetMainBundle(void);
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
// Borrowed and untyped: check the value's type ID before casting it, since an Info.plist entry can
// hold several types.
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);

extern const CFStringRef kCFPreferencesCurrentApplication;
// Null when the key has no value, so test the result before releasing it.
CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID);
// A null value removes the key.
void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID);
Boolean CFPreferencesAppSynchronize(CFStringRef applicationID);

typedef struct BrellowCFNotificationCenter* CFNotificationCenterRef;
typedef CFStringRef CFNotificationName;
// A plain function pointer, so a lambda with captures does not convert to it; state reaches the
// callback through the observer pointer given at registration.
typedef void (*CFNotificationCallback)(CFNotificationCenterRef center, void* observer,
                                       CFNotificationName name, const void* object,
                                       CFDictionaryRef userInfo);
typedef CFIndex CFNotificationSuspensionBehavior;
// The constants are unnamed and the parameter type is a bare CFIndex, so the compiler accepts any
// integer there and does not catch a wrong constant.
enum {
  CFNotificationSuspensionBehaviorDrop = 1,
  CFNotificationSuspensionBehaviorCoalesce = 2,
  CFNotificationSuspensionBehaviorHold = 3,
  CFNotificationSuspensionBehaviorDeliverImmediately = 4,
};
CFNotificationCenterRef CFNotificationCenterGetDistributedCenter(void);
void CFNotificationCenterAddObserver(CFNotificationCenterRef center, const void* observer,
                                     CFNotificationCallback callBack, CFStringRef name,
                                     const void* object,
                                     CFNotificationSuspensionBehavior suspensionBehavior);
// Matches on the observer pointer, so pass the same one as when adding, and do so before the
// object it points to goes away.
void CFNotificationCenterRemoveObserver(CFNotificationCenterRef center, const void* observer,
                                        CFNotificationName name, const void* object);
void CFNotificationCenterPostNotification(CFNotificationCenterRef center, CFNotificationName name,
                                          const void* object, CFDictionaryRef userInfo,
                                          Boolean deliverImmediately);

typedef struct BrellowCFMachPort* CFMachPortRef;
typedef struct BrellowCFRunLoop* CFRunLoopRef;
typedef struct BrellowCFRunLoopSource* CFRunLoopSourceRef;
typedef CFStringRef CFRunLoopMode;
extern const CFRunLoopMode kCFRunLoopCommonModes;
extern const CFRunLoopMode kCFRunLoopDefaultMode;
int32_t CFRunLoopRunInMode(CFRunLoopMode mode, double seconds, Boolean returnAfterSourceHandled);
CFRunLoopRef CFRunLoopGetMain(void);
void CFRunLoopAddSource(CFRunLoopRef loop, CFRunLoopSourceRef source, CFRunLoopMode mode);
void CFRunLoopRemoveSource(CFRunLoopRef loop, CFRunLoopSourceRef source, CFRunLoopMode mode);
// Connects an event tap to a run loop: the port comes from CGEventTapCreate, and the source made
// here goes to CFRunLoopAddSource. Without that last step the tap's callback is not run.
CFRunLoopSourceRef CFMachPortCreateRunLoopSource(CFAllocatorRef allocator, CFMachPortRef port,
                                                 CFIndex order);
// Stops the port from delivering but does not give up the caller's reference, which still has to
// be released.
void CFMachPortInvalidate(CFMachPortRef port);

// ---- CoreGraphics: geometry, images and bitmap contexts, the window list, event taps.
CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height);

typedef struct CGImage* CGImageRef;
typedef struct CGContext* CGContextRef;
typedef struct CGColorSpace* CGColorSpaceRef;
// Two enumerations of their own, as on a Mac, so mixing them is caught here too.
typedef enum : uint32_t { kCGImageAlphaPremultipliedLast = 1 } CGImageAlphaInfo;
// Combining this with the alpha constant gives a plain integer, 16384 | 1 = 16385, which C++ does
// not turn back into CGBitmapInfo without a cast.
typedef enum : uint32_t { kCGBitmapByteOrder32Big = 4 << 12 } CGBitmapInfo;
CFTypeID CGImageGetTypeID(void);
size_t CGImageGetWidth(CGImageRef image);
size_t CGImageGetHeight(CGImageRef image);
CGColorSpaceRef CGColorSpaceCreateDeviceRGB(void);
// With 8 bits in each of four components a pixel takes 4 bytes, so a 100-pixel row needs
// bytesPerRow of at least 400. Returns null for an unsupported combination.
CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bytesPerRow, CGColorSpaceRef space,
                                   CGBitmapInfo bitmapInfo);
void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);
CGImageRef CGImageRetain(CGImageRef image);
// Accepts null, unlike CFRelease.
void CGImageRelease(CGImageRef image);

typedef uint32_t CGWindowID;
typedef uint32_t CGWindowListOption;
typedef uint32_t CGWindowImageOption;
CFArrayRef CGWindowListCopyWindowInfo(CGWindowListOption option, CGWindowID relativeToWindow);
CGImageRef CGWindowListCreateImage(CGRect screenBounds, CGWindowListOption listOption,
                                   CGWindowID windowID, CGWindowImageOption imageOption);
// Only reports the current permission; the request below may show the system's prompt.
bool CGPreflightScreenCaptureAccess(void);
bool CGRequestScreenCaptureAccess(void);

typedef struct BrellowCGEvent* CGEventRef;
typedef uint32_t CGEventType;
// The two disabled notices arrive at the tap's callback in place of an event type, so handle them
// before reading the event's fields.
enum {
  kCGEventScrollWheel = 22,
  kCGEventTapDisabledByTimeout = 0xFFFFFFFE,
  kCGEventTapDisabledByUserInput = 0xFFFFFFFF,
};
typedef uint32_t CGEventTapLocation;
typedef uint32_t CGEventTapPlacement;
typedef uint32_t CGEventTapOptions;
// One bit for each event type: scroll wheel, type 22, is 1 << 22 = 4194304. The shift must be done
// in 64 bits, and the disabled notices are far too large to have a bit.
typedef uint64_t CGEventMask;
typedef uint64_t CGEventFlags;
typedef struct BrellowCGEventTapProxy* CGEventTapProxy;
typedef uint32_t CGEventField;
// The fixed-point deltas are 16.16 numbers: for 1.5 the double getter gives 1.5 but the integer
// getter gives the raw 98304.
enum {
  kCGMouseEventButtonNumber = 3,
  kCGScrollWheelEventFixedPtDeltaAxis1 = 93,
  kCGScrollWheelEventFixedPtDeltaAxis2 = 94,
};
// In a tap that may alter events, returning null drops the event; a listen-only tap's result is
// ignored.
typedef CGEventRef (*CGEventTapCallBack)(CGEventTapProxy proxy, CGEventType type, CGEventRef event,
                                         void* userInfo);
// Returns null when the tap cannot be made, for example without the needed permission. The
// userInfo pointer is not retained, so its object must outlive the tap.
CFMachPortRef CGEventTapCreate(CGEventTapLocation tap, CGEventTapPlacement place,
                               CGEventTapOptions options, CGEventMask eventsOfInterest,
                               CGEventTapCallBack callback, void* userInfo);
void CGEventTapEnable(CFMachPortRef tap, bool enable);
bool CGEventTapIsEnabled(CFMachPortRef tap);
CGEventType CGEventGetType(CGEventRef event);
// Measured from the top left of the main display with y growing downwards, whereas AppKit's screen
// coordinates grow upwards.
CGPoint CGEventGetLocation(CGEventRef event);
CGEventFlags CGEventGetFlags(CGEventRef event);
double CGEventGetDoubleValueField(CGEventRef event, CGEventField field);
int64_t CGEventGetIntegerValueField(CGEventRef event, CGEventField field);

// ---- Accessibility (HIServices) and process serial numbers.
typedef int32_t AXError;
extern const CFStringRef kAXTrustedCheckOptionPrompt;
Boolean AXIsProcessTrusted(void);
Boolean AXIsProcessTrustedWithOptions(CFDictionaryRef options);
AXUIElementRef AXUIElementCreateApplication(pid_t pid);
// Accessibility calls wait for the other process to answer, so this bounds how long an
// unresponsive application can block the caller.
AXError AXUIElementSetMessagingTimeout(AXUIElementRef element, float timeoutInSeconds);
// On success, which is 0, the caller owns the object stored in value.
AXError AXUIElementCopyAttributeValue(AXUIElementRef element, CFStringRef attribute,
                                      CFTypeRef* value);
AXError AXUIElementSetAttributeValue(AXUIElementRef element, CFStringRef attribute,
                                     CFTypeRef value);
AXError AXUIElementPerformAction(AXUIElementRef element, CFStringRef action);

typedef int32_t OSStatus;
// Has its fields, unlike the handles, because callers create one themselves for GetProcessForPID
// to fill in.
struct ProcessSerialNumber {
  UInt32 highLongOfPSN;
  UInt32 lowLongOfPSN;
};
typedef struct ProcessSerialNumber ProcessSerialNumber;
OSStatus GetProcessForPID(pid_t pid, ProcessSerialNumber* psn);

#ifdef __cplusplus
}  // extern "C"
#endif

// ---- AppKit and ServiceManagement of macOS 11 to 14, newer than GNUstep's.
@interface NSEvent (MacOSOnly)
+ (id)addGlobalMonitorForEventsMatchingMask:(NSEventMask)mask handler:(void (^)(NSEvent*))block;
+ (id)addLocalMonitorForEventsMatchingMask:(NSEventMask)mask handler:(NSEvent* (^)(NSEvent*))block;
+ (void)removeMonitor:(id)monitor;
- (CGEventRef)CGEvent;
// A global monitor sees events bound for other applications and cannot change them; a local one
// sees this application's own and drops an event by returning nil.
@end

@interface NSWorkspaceOpenConfiguration : NSObject
+ (instancetype)configuration;
- (BOOL)activates;
- (void)setActivates:(BOOL)activates;
@end

@interface NSWorkspace (MacOSOnly)
- (void)openApplicationAtURL:(NSURL*)applicationURL
               configuration:(NSWorkspaceOpenConfiguration*)configuration
           completionHandler:(void (^)(NSRunningApplication* app, NSError* error))handler;
- (NSURL*)URLForApplicationWithBundleIdentifier:(NSString*)bundleIdentifier;
// The completion handler may run off the main thread, so interface work in it must be sent back
// there.
@end

@interface NSFileManager (MacOSOnly)
- (NSArray<NSURL*>*)URLsForDirectory:(NSSearchPathDirectory)directory
                           inDomains:(NSSearchPathDomainMask)domainMask;
@end

@interface NSApplication (MacOSOnly)
- (void)activate;
@end

@interface NSWindow (MacOSOnly)
- (void)setStyleMask:(NSWindowStyleMask)styleMask;
@end

// ---- ScreenCaptureKit (macOS 12.3; the screenshot manager from 14).
#ifndef API_AVAILABLE
#define API_AVAILABLE(...)
#endif
@interface SCWindow : NSObject
- (CGWindowID)windowID;
@end

@interface SCShareableContent : NSObject
+ (void)getShareableContentExcludingDesktopWindows:(BOOL)excludeDesktopWindows
                               onScreenWindowsOnly:(BOOL)onScreenWindowsOnly
                                 completionHandler:
                                     (void (^)(SCShareableContent* content, NSError* error))handler;
- (NSArray<SCWindow*>*)windows;
@end

@interface SCContentFilter : NSObject
- (instancetype)initWithDesktopIndependentWindow:(SCWindow*)window;
@end

@interface SCStreamConfiguration : NSObject
@property(nonatomic, assign) size_t width;
// Width and height are in pixels: a window of 400 by 300 points at scale 2 needs 800 by 600.
@property(nonatomic, assign) size_t height;
@property(nonatomic, assign) BOOL scalesToFit;
@property(nonatomic, assign) BOOL preservesAspectRatio;
@property(nonatomic, assign) BOOL showsCursor;
@end

@interface SCScreenshotManager : NSObject
+ (void)captureImageWithFilter:(SCContentFilter*)contentFilter
                 configuration:(SCStreamConfiguration*)config
             completionHandler:(void (^)(CGImageRef sampleBuffer, NSError* error))handler;
// The image is lent to the handler; retain it with CGImageRetain to use it after the handler
// returns.
@end

typedef NSInteger SMAppServiceStatus;
// Requires-approval differs from not-registered: the service is registered but does not run until
// the user allows it in the system settings.
enum {
  SMAppServiceStatusNotRegistered = 0,
  SMAppServiceStatusEnabled = 1,
  SMAppServiceStatusRequiresApproval = 2,
  SMAppServiceStatusNotFound = 3,
};
@interface SMAppService : NSObject
+ (SMAppService*)mainAppService;
- (SMAppServiceStatus)status;
- (BOOL)registerAndReturnError:(NSError**)error;
- (BOOL)unregisterAndReturnError:(NSError**)error;
@end
