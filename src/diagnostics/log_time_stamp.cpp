#include "diagnostics/log_time_stamp.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <limits>

namespace brellow {

namespace {

// The local zone's offset from UTC as last seen by an ordinary stamp, for the signal path,
// which cannot call localtime.
std::atomic<long> gUtcOffsetSeconds{0};

char* writeTwoDigits(char* out, int value) noexcept {
  *out++ = static_cast<char>('0' + value / 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

// "[3:07:42 PM] " or "[15:07:42] ". Returns the end.
char* writeStamp(char* out, int hour, int minute, int second, bool twelveHour) noexcept {
  *out++ = '[';
  if (twelveHour) {
    const int h = hour % 12 == 0 ? 12 : hour % 12;
    if (h >= 10) *out++ = '1';
    *out++ = static_cast<char>('0' + h % 10);
  } else {
    out = writeTwoDigits(out, hour);
  }
  *out++ = ':';
  out = writeTwoDigits(out, minute);
  *out++ = ':';
  out = writeTwoDigits(out, second);
  if (twelveHour) {
    *out++ = ' ';
    *out++ = hour < 12 ? 'A' : 'P';
    *out++ = 'M';
  }
  *out++ = ']';
  *out++ = ' ';
  return out;
}

std::int64_t wholeSeconds(std::chrono::system_clock::time_point t) {
  return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

}  // namespace

bool usesTwelveHourClock(std::string_view localeIdentifier) {
  return localeIdentifier.substr(0, localeIdentifier.find_first_of("_-")) == "en";
}

std::string_view logTimePrefix(const Clock& clock, bool twelveHour) {
  struct Cache {
    std::int64_t second = std::numeric_limits<std::int64_t>::min();
    bool twelveHour = false;
    std::size_t size = 0;
    char text[kLogTimePrefixSize] = {};
  };
  thread_local Cache cache;
  const std::int64_t second = wholeSeconds(clock.wallNow());
  if (second != cache.second || twelveHour != cache.twelveHour) {
    const std::time_t t = static_cast<std::time_t>(second);
    std::tm local{};
    localtime_r(&t, &local);
    gUtcOffsetSeconds.store(local.tm_gmtoff, std::memory_order_relaxed);
    char* end = writeStamp(cache.text, local.tm_hour, local.tm_min, local.tm_sec, twelveHour);
    cache.size = static_cast<std::size_t>(end - cache.text);
    cache.second = second;
    cache.twelveHour = twelveHour;
  }
  return {cache.text, cache.size};
}

char* writeLogTimePrefixFromSignal(char* out, std::chrono::system_clock::time_point now,
                                   bool twelveHour) noexcept {
  const std::int64_t local = wholeSeconds(now) + gUtcOffsetSeconds.load(std::memory_order_relaxed);
  const int ofDay = static_cast<int>(((local % 86'400) + 86'400) % 86'400);
  return writeStamp(out, ofDay / 3600, ofDay / 60 % 60, ofDay % 60, twelveHour);
}

std::string logSessionHeader(std::chrono::system_clock::time_point now) {
  const std::time_t t = static_cast<std::time_t>(wholeSeconds(now));
  std::tm utc{};
  gmtime_r(&t, &utc);
  char instant[32];
  std::strftime(instant, sizeof instant, "%Y-%m-%d %H:%M:%S", &utc);
  return std::string("\n========== Brellow Session Start: ") + instant + " +0000 ==========\n";
}

}  // namespace brellow
