#pragma once

// The accessibility interface of the platform, as the system uses it.

namespace brellow {

class Accessibility {
 public:
  virtual ~Accessibility() = default;
  // Whether this process holds the Accessibility permission now.
  virtual bool isProcessTrusted() = 0;
  // The same query with the prompt option: the system shows its permission prompt.
  virtual bool isProcessTrustedWithPrompt() = 0;
};

}  // namespace brellow
