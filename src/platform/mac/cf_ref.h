#pragma once

// The owner of one Core Foundation reference. What a Create or Copy call returns is adopted
// (it already holds its reference); what a Get call returns is retained. Copying retains,
// destruction releases, so nothing in the adapter releases by hand.

#include <utility>

#include "platform/mac/core_foundation.h"

namespace brellow::mac {

template <class Ref>
class CFRef {
 public:
  CFRef() = default;
  // A reference the caller owns (the Create and Copy rule); NULL gives an empty owner.
  static CFRef adopt(Ref ref) {
    CFRef owner;
    owner.ref_ = ref;
    return owner;
  }
  // A borrowed reference (the Get rule), retained for as long as the owner lives.
  static CFRef retain(Ref ref) {
    if (ref) CFRetain(ref);
    return adopt(ref);
  }

  CFRef(const CFRef& other) : ref_(other.ref_) {
    if (ref_) CFRetain(ref_);
  }
  CFRef(CFRef&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
  CFRef& operator=(CFRef other) noexcept {
    std::swap(ref_, other.ref_);
    return *this;
  }
  ~CFRef() {
    if (ref_) CFRelease(ref_);
  }

  Ref get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  Ref ref_ = nullptr;
};

}  // namespace brellow::mac
