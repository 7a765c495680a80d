#pragma once

// A small Core Foundation of our own, for the macOS adapter's translation code on machines
// without the real one: the handful of types and calls that code uses, declared from Apple's
// documentation, with the behaviour documented there (the Create and Copy rules, reference
// counts, strings held as UTF-16, the failures: a short buffer, bytes that are not UTF-8, a
// lossy number conversion). Tests link core_foundation_stand_in.cpp and read the extra
// controls at the end; the Objective-C++ syntax check only needs the declarations.
//
// Using an object that is not alive (released too often, never made) or passing NULL where the
// real one would crash aborts with a message, so a fault in the translation shows at once.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef const void* CFTypeRef;
typedef unsigned long CFTypeID;
typedef signed long CFIndex;
typedef unsigned long CFOptionFlags;
typedef unsigned char Boolean;
typedef unsigned char UInt8;
typedef uint32_t UInt32;
typedef double CGFloat;

typedef struct {
  CFIndex location;
  CFIndex length;
} CFRange;
static inline CFRange CFRangeMake(CFIndex location, CFIndex length) {
  CFRange range = {location, length};
  return range;
}
enum { kCFNotFound = -1 };

typedef const struct BrellowCFAllocator* CFAllocatorRef;
#define kCFAllocatorDefault ((CFAllocatorRef)0)

typedef const struct BrellowCFString* CFStringRef;
typedef const struct BrellowCFNumber* CFNumberRef;
typedef const struct BrellowCFBoolean* CFBooleanRef;
typedef const struct BrellowCFArray* CFArrayRef;
typedef const struct BrellowCFDictionary* CFDictionaryRef;
typedef const struct BrellowCFURL* CFURLRef;
typedef const struct BrellowCFData* CFDataRef;

// ---- Any object
CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
CFTypeID CFGetTypeID(CFTypeRef object);
CFIndex CFGetRetainCount(CFTypeRef object);
Boolean CFEqual(CFTypeRef a, CFTypeRef b);

// ---- Strings (UTF-16 inside; lengths and ranges count UTF-16 units)
typedef uint16_t UniChar;
typedef UInt32 CFStringEncoding;
enum { kCFStringEncodingUTF8 = 0x08000100 };
CFTypeID CFStringGetTypeID(void);
// NULL when the bytes are not valid in the encoding.
CFStringRef CFStringCreateWithBytes(CFAllocatorRef allocator, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
// Any UTF-16 units, lone surrogates included.
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef allocator, const UniChar* chars,
                                         CFIndex numChars);
CFIndex CFStringGetLength(CFStringRef string);
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
// False when the buffer cannot hold the text and its terminating NUL, or a character cannot
// be converted.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);
// May answer NULL at any time; the caller then converts.
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding);
// Converts the characters of `range` until one does not fit or cannot be converted (with a
// loss byte of 0); returns how many UTF-16 units were converted. A NULL buffer measures.
CFIndex CFStringGetBytes(CFStringRef string, CFRange range, CFStringEncoding encoding,
                         UInt8 lossByte, Boolean isExternalRepresentation, UInt8* buffer,
                         CFIndex maxBufLen, CFIndex* usedBufLen);

// ---- Numbers
typedef CFIndex CFNumberType;
enum {
  kCFNumberSInt8Type = 1,
  kCFNumberSInt16Type = 2,
  kCFNumberSInt32Type = 3,
  kCFNumberSInt64Type = 4,
  kCFNumberFloat32Type = 5,
  kCFNumberFloat64Type = 6,
  kCFNumberIntType = 9,
  kCFNumberLongLongType = 11,
  kCFNumberDoubleType = 13,
};
CFTypeID CFNumberGetTypeID(void);
CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType type, const void* value);
CFNumberType CFNumberGetType(CFNumberRef number);
Boolean CFNumberIsFloatType(CFNumberRef number);
// False when the value does not fit the type exactly (the nearest value is stored).
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value);

// ---- Booleans (two constants, never freed)
CFTypeID CFBooleanGetTypeID(void);
extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;
Boolean CFBooleanGetValue(CFBooleanRef boolean);

// ---- Arrays and dictionaries of objects (kCFType callbacks: the container retains them)
typedef struct {
  CFIndex version;
  const void* retain;
  const void* release;
  const void* copyDescription;
  const void* equal;
} CFArrayCallBacks;
extern const CFArrayCallBacks kCFTypeArrayCallBacks;
CFTypeID CFArrayGetTypeID(void);
CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks);
CFIndex CFArrayGetCount(CFArrayRef array);
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);

typedef struct {
  CFIndex version;
  const void* retain;
  const void* release;
  const void* copyDescription;
  const void* equal;
  const void* hash;
} CFDictionaryKeyCallBacks;
typedef struct {
  CFIndex version;
  const void* retain;
  const void* release;
  const void* copyDescription;
  const void* equal;
} CFDictionaryValueCallBacks;
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;
CFTypeID CFDictionaryGetTypeID(void);
CFDictionaryRef CFDictionaryCreate(CFAllocatorRef allocator, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);
void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, const void** keys,
                                  const void** values);

// ---- File URLs and data
typedef CFIndex CFURLPathStyle;
enum { kCFURLPOSIXPathStyle = 0 };
CFTypeID CFURLGetTypeID(void);
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory);
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle);
CFTypeID CFDataGetTypeID(void);
CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);

// ---- Accessibility values and elements (HIServices)
struct CGPoint {
  CGFloat x;
  CGFloat y;
};
typedef struct CGPoint CGPoint;
struct CGSize {
  CGFloat width;
  CGFloat height;
};
typedef struct CGSize CGSize;
struct CGRect {
  CGPoint origin;
  CGSize size;
};
typedef struct CGRect CGRect;

typedef const struct BrellowAXUIElement* AXUIElementRef;
typedef const struct BrellowAXValue* AXValueRef;
typedef UInt32 AXValueType;
enum {
  kAXValueTypeCGPoint = 1,
  kAXValueTypeCGSize = 2,
  kAXValueTypeCGRect = 3,
  kAXValueTypeCFRange = 4,
  kAXValueTypeAXError = 5,
  kAXValueTypeIllegal = 0,
};
CFTypeID AXUIElementGetTypeID(void);
CFTypeID AXValueGetTypeID(void);
AXValueRef AXValueCreate(AXValueType type, const void* value);
AXValueType AXValueGetType(AXValueRef value);
// False when the value is not of `type`.
Boolean AXValueGetValue(AXValueRef value, AXValueType type, void* valuePtr);

#ifdef __cplusplus
}  // extern "C"

// ---- What tests read and make beyond the real calls.
namespace cf_stand_in {
// Objects alive now (the boolean constants are not counted).
long liveObjects();
// An application's accessibility element; two elements with the same number are CFEqual.
AXUIElementRef createElement(int number);
}  // namespace cf_stand_in
#endif
