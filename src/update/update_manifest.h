#pragma once

// The version manifest the update endpoint serves: a JSON object with the newest version, the
// address to download it from and, optionally, release notes. Other keys are ignored.
//
//   {"version": "1.4.2", "download_url": "https://…/Brellow-1.4.2.dmg", "release_notes": "…"}
//
// The download address is opened in the user's browser when the user agrees, so only an
// absolute http or https address with a host is accepted: file:, javascript: or an
// application's own scheme would hand the server's text to something other than a browser.

#include <optional>
#include <string>
#include <string_view>

namespace brellow {

struct UpdateManifest {
  std::string version;
  std::string downloadURL;
  // Absent when the key is missing or not a text (the default notes are shown then).
  std::optional<std::string> releaseNotes;
};

struct ManifestReading {
  enum class Outcome {
    manifest,           // `manifest` holds the three fields
    notJSON,            // the bytes do not parse as JSON
    notAnObject,        // JSON, but its top level is not an object
    noVersion,          // "version" missing or not a text
    noDownloadURL,      // "download_url" missing or not a text
    invalidDownloadURL  // "download_url" is not an http or https address
  };
  Outcome outcome = Outcome::notJSON;
  UpdateManifest manifest;
};

// Reads a manifest from the reply's bytes.
ManifestReading readUpdateManifest(std::string_view data);

// Whether `text` is, as a whole, an absolute address (RFC 3986) with the scheme http or https
// (in any letter case) and a non-empty host.
bool isWebAddress(std::string_view text);

// Whether `text` is such an address on this machine: its host is 127.0.0.1, ::1 or localhost.
// Scripts and tests talk only to those.
bool isLoopbackWebAddress(std::string_view text);

}  // namespace brellow
