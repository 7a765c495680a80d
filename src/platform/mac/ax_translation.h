#pragma once

// Accessibility values between the system's objects and the seam's types: an attribute's
// value by its Core Foundation type (string, boolean, number, a point or size value, a file
// URL, an element, an array of elements), a value to write, and the elements themselves, held
// by an owner and compared with CFEqual.

#include <cstdint>
#include <optional>

#include "platform/accessibility.h"
#include "platform/mac/cf_ref.h"

namespace brellow::mac {

// An element of the system, owned for as long as the handle lives.
class MacAXElement final : public AXUIElement {
 public:
  explicit MacAXElement(CFRef<::AXUIElementRef> element) : element_(std::move(element)) {}
  bool isSameElement(const AXUIElement& other) const override;
  ::AXUIElementRef get() const { return element_.get(); }

 private:
  CFRef<::AXUIElementRef> element_;
};

// A handle for an element the caller owns (a Create or Copy result); nullptr for NULL.
brellow::AXUIElementRef adoptElement(::AXUIElementRef element);
// The system's element behind a handle; NULL for a handle of another kind or none.
::AXUIElementRef systemElement(const brellow::AXUIElementRef& element);

// An attribute's value as the seam holds it; nothing for a type the seam cannot hold (another
// kind of AXValue, an array holding anything but elements, a string without a UTF-8 form).
std::optional<AXValue> axValue(CFTypeRef value);
// What to pass to the system for a value to write: a boolean constant, a number, a string, an
// AXValue of the point or size type, a file URL, an element, an array of elements. Empty when
// the system cannot take it (a string that is not UTF-8).
CFRef<CFTypeRef> cfValue(const AXValue& value);

// The system's status as the seam's: the codes are the system's, so it passes through.
AXError axError(std::int32_t status);

}  // namespace brellow::mac
