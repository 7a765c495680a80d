#pragma once

// Objective-C++ only. No exception leaves the adapter: an Objective-C exception (AppKit raises
// on arguments it refuses) or a C++ one inside `work` gives the seam's "nothing" instead.
// Arguments AppKit is known to refuse are checked before the call; this is the last guard.

#import <Foundation/Foundation.h>

#include <utility>

namespace brellow::mac {

template <class R, class Work>
R guarded(R nothing, Work&& work) {
  @try {
    try {
      return std::forward<Work>(work)();
    } catch (...) {
      return nothing;
    }
  } @catch (NSException*) {
    return nothing;
  }
}

template <class Work>
void guarded(Work&& work) {
  @try {
    try {
      std::forward<Work>(work)();
    } catch (...) {
    }
  } @catch (NSException*) {
  }
}

}  // namespace brellow::mac
