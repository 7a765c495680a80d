/*
 * Turns a preview state into log text, quoting only its kind's payload.
 */
#include "preview/preview_state.h"

namespace brellow {

std::string PreviewState::textForm() const {
  switch (kind) {
    case Kind::hidden:
      return "hidden";
    case Kind::showing:
      return "showing(appBundleId: \"" + appBundleId + "\")";
    case Kind::peeking:
      return "peeking(windowId: " + std::to_string(windowId) + ")";
  }
  // Reached only if kind holds none of the enumerators.
  return "hidden";
}

}  // namespace brellow
