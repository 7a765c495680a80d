// The update manifest, as the server's reply: any bytes give one of the outcomes, a manifest
// only with an http or https download address, and its version compares sanely with this
// application's.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "update/update_checker.h"
#include "update/update_manifest.h"

using namespace brellow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const ManifestReading reading = readUpdateManifest(reply);
  // The address check on the raw bytes, as it is also applied before opening a download.
  (void)isWebAddress(reply);
  if (reading.outcome != ManifestReading::Outcome::manifest) {
    FUZZ_CHECK(reading.manifest.version.empty() && reading.manifest.downloadURL.empty());
    return 0;
  }
  const UpdateManifest& manifest = reading.manifest;
  FUZZ_CHECK(isWebAddress(manifest.downloadURL));
  FUZZ_CHECK(!UpdateChecker::isVersionGreaterThan(manifest.version, manifest.version));
  using namespace std::string_view_literals;
  for (const std::string_view current :
       {"1.0.0"sv, "2.3"sv, "0"sv, UpdateChecker::fallbackVersion}) {
    const bool newer = UpdateChecker::isVersionGreaterThan(manifest.version, current);
    const bool older = UpdateChecker::isVersionGreaterThan(current, manifest.version);
    FUZZ_CHECK(!(newer && older));
  }
  return 0;
}
