/*
 * Assembles the application on a simulated desktop and a virtual clock, and keeps its output in
 * memory as a line count and the last lines. After construction, launch() starts the services and
 * then the delegate, before any step. Destruction announces the termination and runs the remaining
 * tasks while the members still exist.
 */
#include "soak/soak_world.h"

#include "diagnostics/debug_logger.h"

namespace brellow::soak {

void SoakOutput::write(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  for (char c : bytes) {
    // Only a newline completes a line, so a write may stop midway and the next continues it:
    // "a\nb" counts one line and keeps "b" in partial_.
    if (c != '\n') {
      partial_ += c;
      continue;
    }
    ++lines_;
    last_.push_back(std::move(partial_));
    partial_.clear();
    if (last_.size() > keptLines) last_.pop_front();
  }
}

std::uint64_t SoakOutput::lineCount() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::deque<std::string> SoakOutput::lastLines() const {
  std::lock_guard lock(mutex_);
  return last_;
}

SoakWorld::SoakWorld(const SimSessionConfig& config)
    : defaults(FileUserDefaults::standardLocation(home.path()), output),
      desktop(dispatch, config),
      services(desktop.platform(notifications, output, defaults, home.path(), "en_US")),
      delegate(services,
               [this] {
                 AppComponents components = standardAppComponents(services);
                 // The soak's process keeps its own crash handlers.
                 components.installCrashHandlers = nullptr;
                 return components;
               }()),
      driver(desktop, dispatch) {}

SoakWorld::~SoakWorld() {
  delegate.applicationWillTerminate();
  dispatch.runUntilIdle();
}

void SoakWorld::launch() {
  services.start();
  delegate.applicationDidFinishLaunching();
  driver.advance(0.1);
}

std::filesystem::path SoakWorld::logFile() {
  return services.debugLogger().logFilePath();
}

}  // namespace brellow::soak
