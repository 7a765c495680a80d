#pragma once

// The main loop: whatever turns the main queue's work and timers on the main thread. Headless
// programs and tests use the built-in loop of RealDispatch (or the virtual clock's); the
// desktop uses the toolkit's event loop. The logic never runs a loop itself: hosts do, through
// this seam, so nothing the logic does can tell which loop turns it.

#include <memory>

#include "base/dispatch.h"

namespace brellow {

class MainLoop {
 public:
  virtual ~MainLoop() = default;
  // Runs the main queue on the calling (main) thread until stop().
  virtual void run() = 0;
  // Runs it for at most `seconds` (0: what is due now), or until stop().
  virtual void runFor(double seconds) = 0;
  // Ends the run in progress, or the next one at once. Any thread.
  virtual void stop() = 0;
};

// A main queue and the loop that serves it, as one object: what a toolkit gives RealDispatch
// in place of the built-in run loop.
class MainRunLoop : public DispatchQueue, public MainLoop {};

}  // namespace brellow
