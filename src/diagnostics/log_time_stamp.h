#pragma once

// The stamps of log lines, in the locale's medium time style: "[3:07:42 PM] " in English,
// "[15:07:42] " elsewhere, and the header that opens each session in the file.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/dispatch.h"

namespace brellow {

// English locales ("en", "en_US", "en-GB") use the twelve-hour clock.
bool usesTwelveHourClock(std::string_view localeIdentifier);

// "[time] " for the clock's current second in the local zone; formatted once per second and
// thread. The view lives until the thread's next call.
std::string_view logTimePrefix(const Clock& clock, bool twelveHour);

// The same stamp for signal context: no localtime, no allocation; the zone offset is the one
// the last ordinary stamp saw. Writes at most kLogTimePrefixSize bytes; returns the end.
inline constexpr std::size_t kLogTimePrefixSize = 16;
char* writeLogTimePrefixFromSignal(char* out, std::chrono::system_clock::time_point now,
                                   bool twelveHour) noexcept;

// "\n========== Brellow Session Start: 2026-05-01 12:00:00 +0000 ==========\n" (UTC).
std::string logSessionHeader(std::chrono::system_clock::time_point now);

}  // namespace brellow
