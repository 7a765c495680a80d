// The checker's pure rules: version comparison and which download addresses are accepted.

#include <gtest/gtest.h>

#include <string>

#include "update/update_checker.h"
#include "update/update_manifest.h"

namespace brellow {
namespace {

// A false in aIsNewer covers both equal and older, so one row alone cannot tell them apart.
// Equality is pinned by giving the pair in both orders with false each time, as "1.2" and "1.2.0"
// do.
struct VersionCase {
  const char* a;
  const char* b;
  bool aIsNewer;
};

// A version is split at its dots, pieces that are not whole numbers are dropped, and what remains
// is compared from the left with 0 for a missing piece. "v1.3" loses "v1" and becomes 3, which
// beats the 1 of "1.2"; "1.3-beta" keeps only 1, so against "1.2.9" its missing second piece is 0
// and loses to 2.
TEST(VersionComparisonTest, Table) {
  // The 20-digit and 30-digit pieces do not fit a 64-bit integer, so a comparison that converted
  // them to one would overflow or clamp. Two 30-digit rows differ only in the last digit, which
  // rounding to a double would lose.
  const VersionCase cases[] = {
      {"1.10", "1.9", true},  // numbers, not text
      {"1.9", "1.10", false},
      {"1.2", "1.2.0", false},  // missing pieces count as 0
      {"1.2.0", "1.2", false},
      {"1.2.0", "1.2.0", false},
      {"2", "1.9.9", true},
      {"1.9.9", "2", false},
      {"1.2.1", "1.2", true},
      {"1.2.3-beta", "1.2.0", false},  // "3-beta" is not a number: 1.2
      {"1.2.0", "1.2.3-beta", false},
      {"1.3-beta", "1.2.9", false},  // 1 against 1.2.9
      {"v1.3", "1.2", true},         // the letter costs the first piece: 3 against 1.2
      {"v2.0", "1.9", false},        // 0 against 1.9
      {"1..3", "1.3", false},        // empty pieces are dropped
      {".1", "1", false},
      {"1.2.", "1.2", false},
      {"", "0", false},
      {"", "0.0.1", false},
      {"0.0.1", "", true},
      {"1.+2", "1.1", true},  // a sign is part of a number
      {"1.-2", "1", false},
      {"1.+", "1", false},
      {"1. 2", "1", false},                      // a blank is not
      {"1.9223372036854775807", "1.9223372036854775806", true},
      // Numbers of any length, by value.
      {"1.10000000000000000000", "1.9", true},
      {"1.9", "1.10000000000000000000", false},
      {"1.99999999999999999999", "1.1", true},
      {"1.123456789012345678901234567891", "1.123456789012345678901234567890", true},
      {"1.123456789012345678901234567890", "1.123456789012345678901234567891", false},
      {"1.00000000000000000000000000000005", "1.5", false},  // leading zeros: equal
      {"1.5", "1.00000000000000000000000000000005", false},
      {"1.-99999999999999999999", "1.-3", false},
      {"1.-3", "1.-99999999999999999999", true},
      {"1.-0", "1.0", false},  // zero has no sign
      {"1.0", "1.-0", false},
      {"10.0", "9.99", true},
      {"01.2", "1.2", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpdateChecker::isVersionGreaterThan(c.a, c.b), c.aIsNewer)
        << '"' << c.a << "\" > \"" << c.b << '"';
  }
}

// The scheme matches in either case, a host must follow the two slashes, and a blank, a newline or
// a zero byte is refused rather than trimmed.
TEST(DownloadAddressTest, OnlyHttpAndHttpsAddressesWithAHost) {
  const std::pair<std::string, bool> cases[] = {
      {"https://example.com/Brellow.dmg", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/B.dmg", true},
      {"https://[::1]:8443/b.dmg", true},
      {"https://example.com/a%20b.dmg?x=1#top", true},
      {"https://", false},
      {"https:///b.dmg", false},
      {"https:example.com", false},
      {"//example.com/b.dmg", false},
      {"example.com/b.dmg", false},
      {"https://exa mple.com/b.dmg", false},
      {" https://example.com/b.dmg", false},
      {"https://example.com/\nb.dmg", false},
      {std::string("https://example.com/") + '\0' + "b.dmg", false},
      {"file:///Applications/Brellow.app", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"ftp://example.com/b.dmg", false},
      {"brellow://install", false},
      {"", false},
  };
  for (const auto& [text, accepted] : cases) {
    EXPECT_EQ(isWebAddress(text), accepted) << '"' << text << '"';
  }
}

// ObservedWebTransfer refuses a request by this rule, so a wrong true here would let a test's
// transfer reach another machine.
TEST(DownloadAddressTest, LoopbackAddressesAreThoseOfThisMachineOnly) {
  const std::pair<std::string, bool> cases[] = {
      {"http://127.0.0.1:9/brellow/updates/version.json", true},
      {"https://[::1]:8443/v.json", true},
      {"http://LOCALHOST/v.json", true},
      {"http://user@127.0.0.1/v.json", true},
      {"https://brellow.example/brellow/updates/version.json", false},
      {"http://127.0.0.1@example.com/v.json", false},
      {"http://127.0.0.2/v.json", false},
      {"http://127.0.0.1.example.com/v.json", false},
      {"http://localhost.example.com/v.json", false},
      {"http://example.com/127.0.0.1", false},
      {"http://example.com/?h=localhost", false},
      {"file://localhost/etc/hostname", false},
      {"127.0.0.1:9/v.json", false},
  };
  for (const auto& [text, loopback] : cases) {
    EXPECT_EQ(isLoopbackWebAddress(text), loopback) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace brellow
