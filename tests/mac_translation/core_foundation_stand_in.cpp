// The Core Foundation stand-in's objects: one registry of live objects with their reference
// counts, so a release too many or a use after the last release aborts instead of corrupting
// memory quietly. Strings hold UTF-16 as Core Foundation's do.

#include "core_foundation_stand_in.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Implements the Core Foundation and accessibility calls the translation code needs, on ordinary
// C++ objects. A create call builds a typed object and enters its address in the registry with a
// count of 1; CFRetain and CFRelease move that count, and the last release erases the entry and
// deletes the object. Accessors first pass the reference through object or as, which abort on a
// null, dead or wrongly typed one. Containers hold references to their values, and the two
// booleans stand outside the registry. The type IDs listed here tag each object and answer
// CFGetTypeID.
enum TypeID : CFTypeID {
  kString = 7,
  kNumber,
  kBoolean,
  kArray,
  kDictionary,
  kURL,
  kData,
  kElement,
  kAXValueID,
};

// A reference is the address of this base as a void pointer, so a derived pointer must be
// converted to Object before its address is handed out. The virtual destructor lets CFRelease
// delete every kind through it.
struct Object {
  explicit Object(CFTypeID t) : type(t) {}
  virtual ~Object() = default;
  CFTypeID type;
};

// Names the call on stderr before aborting. Because it never returns, the default branches of the
// number switches can end with it and leave no variable unset.
[[noreturn]] void fail(const char* call, const char* what) {
  std::fprintf(stderr, "Core Foundation stand-in: %s: %s\n", call, what);
  std::abort();
}

struct Registry {
  std::mutex mutex;
  // Being in the map is what alive means; counts stay above zero, since CFRelease erases an entry
  // as it reaches zero.
  std::unordered_map<const void*, CFIndex> counts;  // live objects and their retain counts
};
Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: objects may outlive static teardown
  return *r;
}

struct BooleanObject final : Object {
  explicit BooleanObject(bool v) : Object(kBoolean), value(v) {}
  bool value;
};
const BooleanObject trueObject(true);
const BooleanObject falseObject(false);
// Callers ask this before they touch the count: the booleans have no registry entry, and
// operator[] on the map would create one.
bool isConstant(const void* p) {
  return p == static_cast<const Object*>(&trueObject) ||
         p == static_cast<const Object*>(&falseObject);
}

// The object behind a reference, after checking it is alive.
const Object* object(CFTypeRef ref, const char* call) {
  if (!ref) fail(call, "NULL object");
  if (isConstant(ref)) return static_cast<const Object*>(ref);
  Registry& r = registry();
  // Only the address is looked up, so a dead reference is refused without reading its memory. The
  // lock ends with this function; callers that change the count lock again, as a std::mutex cannot
  // be taken twice by one thread.
  std::lock_guard lock(r.mutex);
  if (!r.counts.count(ref)) fail(call, "object is not alive (released too often, or never made)");
  return static_cast<const Object*>(ref);
}

// The type tag must be compared first, since the static_cast checks nothing. The call argument is
// the public function's name, for the message.
template <class T>
const T& as(CFTypeRef ref, CFTypeID type, const char* call) {
  const Object* o = object(ref, call);
  if (o->type != type) fail(call, "object of another type");
  return *static_cast<const T*>(o);
}

// A new object with one reference; the address every reference to it holds.
const void* adopt(const Object* o) {
  // The parameter type turns a derived pointer into an Object pointer, so the key is the same
  // address that object later casts back.
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.counts[o] = 1;
  return o;
}
// For objects complete on construction. Containers are filled first and then given to adopt
// directly.
template <class T, class... Args>
const void* make(Args&&... args) {
  return adopt(new T(std::forward<Args>(args)...));
}

struct StringObject final : Object {
  explicit StringObject(std::u16string u) : Object(kString), units(std::move(u)) {}
  // May hold unpaired surrogates, which come to light only when the text is encoded.
  std::u16string units;
};

struct NumberObject final : Object {
  NumberObject(CFNumberType t, bool f, long long i, double d)
      : Object(kNumber), declared(t), isFloat(f), integer(i), floating(d) {}
  // The type named at creation, kept for CFNumberGetType. For a floating-point number the integer
  // field is 0; for an integer the floating field holds its nearest double, used in mixed
  // comparisons.
  CFNumberType declared;
  bool isFloat;
  long long integer;
  double floating;
};

struct ArrayObject final : Object {
  ArrayObject() : Object(kArray) {}
  std::vector<const void*> values;
  // Set when the standard callbacks were given. The array then owns one reference per slot, so an
  // element listed twice is retained twice.
  bool retains = false;
  ~ArrayObject() override {
    // A release here can be a value's last and run its destructor in turn, so nested containers
    // come apart recursively.
    if (retains)
      for (const void* v : values) CFRelease(v);
  }
};

struct DictionaryObject final : Object {
  DictionaryObject() : Object(kDictionary) {}
  // Searched in order with CFEqual, so a lookup is linear and keys are reported in the order they
  // were first inserted.
  std::vector<std::pair<const void*, const void*>> entries;
  bool retains = false;
  ~DictionaryObject() override {
    if (retains)
      for (auto& [k, v] : entries) {
        CFRelease(k);
        CFRelease(v);
      }
  }
};

struct URLObject final : Object {
  explicit URLObject(std::u16string p) : Object(kURL), path(std::move(p)) {}
  std::u16string path;
};

struct DataObject final : Object {
  explicit DataObject(std::vector<UInt8> b) : Object(kData), bytes(std::move(b)) {}
  std::vector<UInt8> bytes;
};

struct ElementObject final : Object {
  explicit ElementObject(int n) : Object(kElement), number(n) {}
  // The whole identity of an element for CFEqual: two objects with the same number are equal but
  // keep separate counts.
  int number;
};

struct AXValueObject final : Object {
  AXValueObject(AXValueType t, CGRect r) : Object(kAXValueID), valueType(t), rect(r) {}
  AXValueType valueType;
  CGRect rect;  // a point is its origin, a size its size
};

bool isHigh(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) to UTF-16.
bool decodeUtf8(const UInt8* bytes, CFIndex length, std::u16string& out) {
  // On failure the output keeps the part decoded so far, so the caller must discard it.
  CFIndex i = 0;
  while (i < length) {
    const UInt8 b = bytes[i];
    char32_t c;
    int extra;
    // The lead byte gives both the number of bytes that follow and the top bits of the character.
    if (b < 0x80) {
      c = b;
      extra = 0;
    } else if (b >= 0xC2 && b <= 0xDF) {
      c = b & 0x1F;
      extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      c = b & 0x0F;
      extra = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      c = b & 0x07;
      extra = 3;
    } else {
      // Reached by 0x80 to 0xC1 and by 0xF5 upwards: continuation bytes in lead position, leads
      // that could only start an overlong form, and leads past U+10FFFF.
      return false;
    }
    // Tested before the following bytes are read, which keeps the loop inside the input. For "caf"
    // and 0xC3, i is 3 and extra is 1, so 3 + 1 reaches the length of 4 and the text is refused.
    if (i + extra >= length && extra > 0) return false;  // cut short
    for (int k = 1; k <= extra; ++k) {
      const UInt8 next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: 0xE5 0xBE 0xAE takes c from 0x5 to 0x17E to 0x5FAE.
      c = (c << 6) | (next & 0x3F);
    }
    // The lead byte already ruled out two-byte overlong forms, so only the longer ones are
    // compared with their smallest value. 0xED 0xA0 0x80 decodes to 0xD800 and fails as a
    // surrogate.
    if ((extra == 2 && c < 0x800) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return false;
    if (c >= 0x10000) {
      // U+1F642 leaves 0xF642 here; its upper bits 0x3D and lower ten bits 0x242 make the pair
      // 0xD83D 0xDE42.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += extra + 1;
  }
  return true;
}

// The UTF-8 form of the character at `i` (one or two units); false for an unpaired surrogate
// or a pair cut by `end`.
bool encodeAt(const std::u16string& s, CFIndex i, CFIndex end, std::string& bytes, CFIndex& units) {
  char32_t c = s[i];
  units = 1;
  if (isHigh(s[i])) {
    if (i + 1 >= end || !isLow(s[i + 1])) return false;
    // The reverse of the split in decodeUtf8: for 0xD83D 0xDE42, 0xF400 + 0x242 + 0x10000 is
    // 0x1F642.
    c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
    units = 2;
  } else if (isLow(s[i])) {
    return false;
  }
  // Cleared only after the surrogate checks, so on failure the caller still sees the previous
  // character's bytes and must not use them.
  bytes.clear();
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | (c >> 6));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes += static_cast<char>(0xE0 | (c >> 12));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (c >> 18));
    bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
  return true;
}

bool isFloatType(CFNumberType t) {
  return t == kCFNumberFloat32Type || t == kCFNumberFloat64Type || t == kCFNumberDoubleType;
}

}  // namespace

extern "C" {

// The cast goes through Object so that the address is the one isConstant compares.
const CFBooleanRef kCFBooleanTrue =
    static_cast<CFBooleanRef>(static_cast<const void*>(static_cast<const Object*>(&trueObject)));
const CFBooleanRef kCFBooleanFalse =
    static_cast<CFBooleanRef>(static_cast<const void*>(static_cast<const Object*>(&falseObject)));
// Only the address of this object matters: CFArrayCreate compares pointers to decide whether to
// retain, so a copy of the struct would not count as the standard callbacks.
const CFArrayCallBacks kCFTypeArrayCallBacks = {0, nullptr, nullptr, nullptr, nullptr};
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0,       nullptr, nullptr,
                                                                nullptr, nullptr, nullptr};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, nullptr, nullptr, nullptr,
                                                                    nullptr};

CFTypeRef CFRetain(CFTypeRef ref) {
  // Called for its checks; without it, the increment below would add an entry for an address that
  // was never registered.
  object(ref, "CFRetain");
  if (isConstant(ref)) return ref;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  ++r.counts[ref];
  return ref;
}

void CFRelease(CFTypeRef ref) {
  object(ref, "CFRelease");
  if (isConstant(ref)) return;
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    // The count and the entry change under one lock, and the entry goes before the memory does, so
    // a new object at the same address never meets an old count.
    if (--r.counts[ref] > 0) return;
    r.counts.erase(ref);
  }
  delete static_cast<const Object*>(ref);  // outside the lock: containers release their values
}

CFTypeID CFGetTypeID(CFTypeRef ref) {
  return object(ref, "CFGetTypeID")->type;
}

CFIndex CFGetRetainCount(CFTypeRef ref) {
  object(ref, "CFGetRetainCount");
  if (isConstant(ref)) return std::numeric_limits<CFIndex>::max();
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.counts[ref];
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b) {
  const Object* x = object(a, "CFEqual");
  const Object* y = object(b, "CFEqual");
  // Identity is also the only way that booleans, arrays, dictionaries, data and AXValues compare
  // equal, as the switch has no case for them.
  if (x == y) return true;
  if (x->type != y->type) return false;
  switch (x->type) {
    case kString:
      return static_cast<const StringObject*>(x)->units ==
             static_cast<const StringObject*>(y)->units;
    case kNumber: {
      const auto* m = static_cast<const NumberObject*>(x);
      const auto* n = static_cast<const NumberObject*>(y);
      // Two integers compare exactly; if either side is floating-point, both are compared as
      // doubles, so integer 3 equals 3.0.
      return m->isFloat || n->isFloat ? m->floating == n->floating : m->integer == n->integer;
    }
    case kURL:
      return static_cast<const URLObject*>(x)->path == static_cast<const URLObject*>(y)->path;
    case kElement:
      return static_cast<const ElementObject*>(x)->number ==
             static_cast<const ElementObject*>(y)->number;
    default:
      return false;
  }
}

CFTypeID CFStringGetTypeID(void) {
  return kString;
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean) {
  if (encoding != kCFStringEncodingUTF8) fail("CFStringCreateWithBytes", "only UTF-8 here");
  if (numBytes < 0 || (numBytes > 0 && !bytes)) fail("CFStringCreateWithBytes", "no bytes");
  std::u16string units;
  // Malformed text is an ordinary outcome and gives null, whereas a wrong encoding or a missing
  // buffer aborts.
  if (!decodeUtf8(bytes, numBytes, units)) return nullptr;
  return static_cast<CFStringRef>(make<StringObject>(std::move(units)));
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
  if (numChars < 0 || (numChars > 0 && !chars)) fail("CFStringCreateWithCharacters", "none");
  // The units are copied without a surrogate check, which lets a test build a string that has no
  // UTF-8 form.
  return static_cast<CFStringRef>(make<StringObject>(std::u16string(chars, chars + numChars)));
}

CFIndex CFStringGetLength(CFStringRef s) {
  return static_cast<CFIndex>(as<StringObject>(s, kString, "CFStringGetLength").units.size());
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  if (encoding != kCFStringEncodingUTF8) fail("CFStringGetMaximumSizeForEncoding", "only UTF-8");
  // Three bytes per unit is the worst case, since a surrogate pair needs four bytes for two units.
  // A length whose triple would overflow gives kCFNotFound.
  if (length < 0 || length > std::numeric_limits<CFIndex>::max() / 3) return kCFNotFound;
  return length * 3;
}

CFIndex CFStringGetBytes(CFStringRef s, CFRange range, CFStringEncoding encoding, UInt8 lossByte,
                         Boolean, UInt8* buffer, CFIndex maxBufLen, CFIndex* usedBufLen) {
  const std::u16string& units = as<StringObject>(s, kString, "CFStringGetBytes").units;
  if (encoding != kCFStringEncodingUTF8) fail("CFStringGetBytes", "only UTF-8 here");
  if (range.location < 0 || range.length < 0 ||
      range.location + range.length > static_cast<CFIndex>(units.size()))
    fail("CFStringGetBytes", "range outside the string");
  const CFIndex end = range.location + range.length;
  // Two separate counts: i moves in UTF-16 units, used in bytes of output.
  CFIndex i = range.location, used = 0;
  std::string bytes;
  while (i < end) {
    CFIndex step;
    if (!encodeAt(units, i, end, bytes, step)) {
      // With a loss byte of 0 the conversion stops at the bad unit; any other value replaces that
      // single unit.
      if (lossByte == 0) break;
      bytes.assign(1, static_cast<char>(lossByte));
      step = 1;
    }
    // A character that does not fit is left out whole, never split. Without a buffer there is no
    // limit, so a first call can measure the size through usedBufLen.
    if (buffer && used + static_cast<CFIndex>(bytes.size()) > maxBufLen) break;
    if (buffer) std::memcpy(buffer + used, bytes.data(), bytes.size());
    used += static_cast<CFIndex>(bytes.size());
    i += step;
  }
  if (usedBufLen) *usedBufLen = used;
  // The result is in units, not bytes. A value below the range's length tells the caller that a
  // bad unit or a full buffer ended the conversion early.
  return i - range.location;
}

Boolean CFStringGetCString(CFStringRef s, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
  if (!buffer || bufferSize <= 0) fail("CFStringGetCString", "no buffer");
  const CFIndex length = CFStringGetLength(s);
  CFIndex used = 0;
  // One byte is held back for the terminator, so "abc" needs a buffer of 4. The loss byte of 0
  // makes an unpaired surrogate a failure.
  const CFIndex converted =
      CFStringGetBytes(s, CFRangeMake(0, length), encoding, 0, false,
                       reinterpret_cast<UInt8*>(buffer), bufferSize - 1, &used);
  if (converted < length) return false;
  buffer[used] = '\0';
  return true;
}

const char* CFStringGetCStringPtr(CFStringRef s, CFStringEncoding) {
  // Kept for its checks: a dead reference or one that is not a string still aborts, though the
  // answer is null for every string.
  as<StringObject>(s, kString, "CFStringGetCStringPtr");
  return nullptr;  // allowed at any time: callers must convert
}

CFTypeID CFNumberGetTypeID(void) {
  return kNumber;
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value) {
  if (!value) fail("CFNumberCreate", "no value");
  long long i = 0;
  double d = 0;
  // The type decides how many bytes are read through the pointer, so it must match the caller's
  // variable.
  switch (type) {
    case kCFNumberSInt8Type:
      i = *static_cast<const int8_t*>(value);
      break;
    case kCFNumberSInt16Type:
      i = *static_cast<const int16_t*>(value);
      break;
    case kCFNumberSInt32Type:
      i = *static_cast<const int32_t*>(value);
      break;
    case kCFNumberIntType:
      i = *static_cast<const int*>(value);
      break;
    case kCFNumberSInt64Type:
      i = *static_cast<const int64_t*>(value);
      break;
    case kCFNumberLongLongType:
      i = *static_cast<const long long*>(value);
      break;
    case kCFNumberFloat32Type:
      d = *static_cast<const float*>(value);
      break;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
      d = *static_cast<const double*>(value);
      break;
    default:
      fail("CFNumberCreate", "number type not in the stand-in");
  }
  const bool f = isFloatType(type);
  return static_cast<CFNumberRef>(
      make<NumberObject>(type, f, f ? 0 : i, f ? d : static_cast<double>(i)));
}

CFNumberType CFNumberGetType(CFNumberRef n) {
  return as<NumberObject>(n, kNumber, "CFNumberGetType").declared;
}

Boolean CFNumberIsFloatType(CFNumberRef n) {
  return as<NumberObject>(n, kNumber, "CFNumberIsFloatType").isFloat;
}

Boolean CFNumberGetValue(CFNumberRef ref, CFNumberType type, void* value) {
  const NumberObject& n = as<NumberObject>(ref, kNumber, "CFNumberGetValue");
  if (!value) fail("CFNumberGetValue", "no value");
  if (isFloatType(type)) {
    const double d = n.isFloat ? n.floating : static_cast<double>(n.integer);
    // An integer past 2^53 may change as a double: 2^53 + 1 becomes 2^53, the cast back differs,
    // and the result is false although the nearest value is stored.
    const bool exact = n.isFloat || static_cast<long long>(d) == n.integer;
    if (type == kCFNumberFloat32Type) {
      *static_cast<float*>(value) = static_cast<float>(d);
      // Narrowing must lose nothing either: 0.5 gives true, 0.1 gives false.
      return exact && static_cast<double>(static_cast<float>(d)) == d;
    }
    *static_cast<double*>(value) = d;
    return exact;
  }
  // An integer type: the nearest value within its range; false when that differs.
  long long lo, hi;
  // The limits come from the type asked for, not from the type the number was created with.
  switch (type) {
    case kCFNumberSInt8Type:
      lo = INT8_MIN;
      hi = INT8_MAX;
      break;
    case kCFNumberSInt16Type:
      lo = INT16_MIN;
      hi = INT16_MAX;
      break;
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
      lo = INT32_MIN;
      hi = INT32_MAX;
      break;
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType:
      lo = INT64_MIN;
      hi = INT64_MAX;
      break;
    default:
      fail("CFNumberGetValue", "number type not in the stand-in");
  }
  long long v;
  bool exact = true;
  if (n.isFloat) {
    const double d = n.floating;
    // NaN fails both range comparisons and would reach the cast to an integer, which is undefined
    // for it, so it is handled first.
    if (std::isnan(d)) {
      v = 0;
      exact = false;
    } else if (d <= static_cast<double>(lo)) {
      v = lo;
      exact = d == static_cast<double>(lo);
    } else if (d >= static_cast<double>(hi)) {
      v = hi;
      exact = false;
    } else {
      // The value lies strictly between the limits, so the cast is defined. It drops the fraction:
      // 42.5 stores 42 and reports false.
      v = static_cast<long long>(d);
      exact = static_cast<double>(v) == d;
    }
  } else {
    // Clamps to the range: 300 asked for as an 8-bit integer stores 127 and gives false.
    v = n.integer < lo ? lo : n.integer > hi ? hi : n.integer;
    exact = v == n.integer;
  }
  // The value is stored even when it is inexact. It already lies within the type's limits, so the
  // narrowing casts change nothing.
  switch (type) {
    case kCFNumberSInt8Type:
      *static_cast<int8_t*>(value) = static_cast<int8_t>(v);
      break;
    case kCFNumberSInt16Type:
      *static_cast<int16_t*>(value) = static_cast<int16_t>(v);
      break;
    case kCFNumberSInt32Type:
      *static_cast<int32_t*>(value) = static_cast<int32_t>(v);
      break;
    case kCFNumberIntType:
      *static_cast<int*>(value) = static_cast<int>(v);
      break;
    case kCFNumberSInt64Type:
      *static_cast<int64_t*>(value) = v;
      break;
    default:
      *static_cast<long long*>(value) = v;
      break;
  }
  return exact;
}

CFTypeID CFBooleanGetTypeID(void) {
  return kBoolean;
}

Boolean CFBooleanGetValue(CFBooleanRef b) {
  return as<BooleanObject>(b, kBoolean, "CFBooleanGetValue").value;
}

CFTypeID CFArrayGetTypeID(void) {
  return kArray;
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks) {
  if (numValues < 0 || (numValues > 0 && !values)) fail("CFArrayCreate", "no values");
  auto* a = new ArrayObject;
  a->retains = callBacks == &kCFTypeArrayCallBacks;
  for (CFIndex i = 0; i < numValues; ++i) {
    if (a->retains) CFRetain(values[i]);
    a->values.push_back(values[i]);
  }
  // Registered last, once filled, with one reference for the caller that is separate from those
  // taken on the values.
  return static_cast<CFArrayRef>(adopt(a));
}

CFIndex CFArrayGetCount(CFArrayRef a) {
  return static_cast<CFIndex>(as<ArrayObject>(a, kArray, "CFArrayGetCount").values.size());
}

const void* CFArrayGetValueAtIndex(CFArrayRef ref, CFIndex index) {
  const ArrayObject& a = as<ArrayObject>(ref, kArray, "CFArrayGetValueAtIndex");
  if (index < 0 || index >= static_cast<CFIndex>(a.values.size()))
    fail("CFArrayGetValueAtIndex", "index out of bounds");
  // The value is lent without a retain; a caller that keeps it beyond the array's life must retain
  // it.
  return a.values[static_cast<std::size_t>(index)];
}

CFTypeID CFDictionaryGetTypeID(void) {
  return kDictionary;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values,
                                   CFIndex numValues, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
  if (numValues < 0 || (numValues > 0 && (!keys || !values))) fail("CFDictionaryCreate", "none");
  // Both structs must be the standard ones, compared by address. Arrays may go without retaining,
  // but dictionaries here have no such form.
  const bool retains = keyCallBacks == &kCFTypeDictionaryKeyCallBacks &&
                       valueCallBacks == &kCFTypeDictionaryValueCallBacks;
  if (!retains) fail("CFDictionaryCreate", "only the kCFType callbacks here");
  auto* d = new DictionaryObject;
  d->retains = true;
  for (CFIndex i = 0; i < numValues; ++i) {
    // Retained before the search, so that replacing an entry with the very same key or value
    // cannot drop its last reference.
    CFRetain(keys[i]);
    CFRetain(values[i]);
    bool replaced = false;
    for (auto& [k, v] : d->entries)
      if (CFEqual(k, keys[i])) {  // a later equal key replaces the earlier entry
        // The names k and v refer into the entry, so it changes in place: its old references are
        // given up and the ones just taken pass to it, which keeps its position and one reference
        // per slot.
        CFRelease(k);
        CFRelease(v);
        k = keys[i];
        v = values[i];
        replaced = true;
      }
    if (!replaced) d->entries.emplace_back(keys[i], values[i]);
  }
  return static_cast<CFDictionaryRef>(adopt(d));
}

CFIndex CFDictionaryGetCount(CFDictionaryRef d) {
  return static_cast<CFIndex>(
      as<DictionaryObject>(d, kDictionary, "CFDictionaryGetCount").entries.size());
}

const void* CFDictionaryGetValue(CFDictionaryRef ref, const void* key) {
  const DictionaryObject& d = as<DictionaryObject>(ref, kDictionary, "CFDictionaryGetValue");
  for (const auto& [k, v] : d.entries)
    if (CFEqual(k, key)) return v;
  // Null can only mean an absent key, because CFDictionaryCreate retains each value and CFRetain
  // aborts on null.
  return nullptr;
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef ref, const void** keys, const void** values) {
  const DictionaryObject& d =
      as<DictionaryObject>(ref, kDictionary, "CFDictionaryGetKeysAndValues");
  std::size_t i = 0;
  for (const auto& [k, v] : d.entries) {
    // Either output may be null to leave it out. No size is passed, so an array that is given must
    // have room for CFDictionaryGetCount entries; key and value share an index.
    if (keys) keys[i] = k;
    if (values) values[i] = v;
    ++i;
  }
}

CFTypeID CFURLGetTypeID(void) {
  return kURL;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle style,
                                       Boolean) {
  if (style != kCFURLPOSIXPathStyle) fail("CFURLCreateWithFileSystemPath", "POSIX paths only");
  const auto& s = as<StringObject>(filePath, kString, "CFURLCreateWithFileSystemPath");
  // The path is kept exactly as given and the directory flag is ignored, so
  // CFURLCopyFileSystemPath returns the same text.
  return static_cast<CFURLRef>(make<URLObject>(s.units));
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style) {
  if (style != kCFURLPOSIXPathStyle) fail("CFURLCopyFileSystemPath", "POSIX paths only");
  const auto& u = as<URLObject>(url, kURL, "CFURLCopyFileSystemPath");
  // A new string on each call, with one reference that the caller must release.
  return static_cast<CFStringRef>(make<StringObject>(u.path));
}

CFTypeID CFDataGetTypeID(void) {
  return kData;
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
  if (length < 0 || (length > 0 && !bytes)) fail("CFDataCreate", "no bytes");
  // The bytes are copied, so the caller's buffer need not outlive the call.
  return static_cast<CFDataRef>(make<DataObject>(std::vector<UInt8>(bytes, bytes + length)));
}

CFTypeID AXUIElementGetTypeID(void) {
  return kElement;
}

CFTypeID AXValueGetTypeID(void) {
  return kAXValueID;
}

AXValueRef AXValueCreate(AXValueType type, const void* value) {
  if (!value) fail("AXValueCreate", "no value");
  CGRect rect{};
  switch (type) {
    // Only the part that belongs to the type is filled; the rest of the rectangle stays zero.
    case kAXValueTypeCGPoint:
      rect.origin = *static_cast<const CGPoint*>(value);
      break;
    case kAXValueTypeCGSize:
      rect.size = *static_cast<const CGSize*>(value);
      break;
    case kAXValueTypeCGRect:
      rect = *static_cast<const CGRect*>(value);
      break;
    default:
      return nullptr;  // the stand-in holds geometry only
  }
  return static_cast<AXValueRef>(make<AXValueObject>(type, rect));
}

AXValueType AXValueGetType(AXValueRef v) {
  return as<AXValueObject>(v, kAXValueID, "AXValueGetType").valueType;
}

Boolean AXValueGetValue(AXValueRef ref, AXValueType type, void* out) {
  const AXValueObject& v = as<AXValueObject>(ref, kAXValueID, "AXValueGetValue");
  if (!out) fail("AXValueGetValue", "no value pointer");
  // Asking for another kind of geometry gives false and leaves the output untouched, whereas a
  // reference that is no AXValue aborts.
  if (v.valueType != type) return false;
  switch (type) {
    case kAXValueTypeCGPoint:
      *static_cast<CGPoint*>(out) = v.rect.origin;
      return true;
    case kAXValueTypeCGSize:
      *static_cast<CGSize*>(out) = v.rect.size;
      return true;
    case kAXValueTypeCGRect:
      *static_cast<CGRect*>(out) = v.rect;
      return true;
    default:
      return false;
  }
}

}  // extern "C"

namespace cf_stand_in {

long liveObjects() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Counts objects, not references, and includes values kept alive only by a container.
  return static_cast<long>(r.counts.size());
}

AXUIElementRef createElement(int number) {
  // Makes a separate object even for a number used before; the caller owns its one reference.
  return static_cast<AXUIElementRef>(make<ElementObject>(number));
}

}  // namespace cf_stand_in
