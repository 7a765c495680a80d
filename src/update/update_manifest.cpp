#include "update/update_manifest.h"

#include <uriparser/Uri.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace brellow {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string_view rangeText(const UriTextRangeA& range) {
  // A component the address lacks has null pointers and reads as empty text.
  if (!range.first || !range.afterLast) return {};
  return {range.first, static_cast<std::size_t>(range.afterLast - range.first)};
}

}  // namespace

bool isWebAddress(std::string_view text) {
  UriUriA uri;
  const char* errorAt = nullptr;
  if (uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &errorAt) != URI_SUCCESS) {
    return false;
  }
  const std::string_view scheme = rangeText(uri.scheme);
  // "http:" alone has the right scheme but no host, so it fails.
  const bool web = (equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https")) &&
                   !rangeText(uri.hostText).empty();
  uriFreeUriMembersA(&uri);
  return web;
}

bool isLoopbackWebAddress(std::string_view text) {
  if (!isWebAddress(text)) return false;
  UriUriA uri;
  const char* errorAt = nullptr;
  uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &errorAt);
  const std::string_view host = rangeText(uri.hostText);
  const bool loopback =
      host == "127.0.0.1" || host == "::1" || equalsIgnoringCase(host, "localhost");
  uriFreeUriMembersA(&uri);
  return loopback;
}

ManifestReading readUpdateManifest(std::string_view data) {
  using Outcome = ManifestReading::Outcome;
  const auto json = nlohmann::json::parse(data, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return {Outcome::notJSON, {}};
  if (!json.is_object()) return {Outcome::notAnObject, {}};

  // The order matters to callers: with both keys missing the outcome is noVersion.
  const auto version = json.find("version");
  if (version == json.end() || !version->is_string()) return {Outcome::noVersion, {}};
  const auto download = json.find("download_url");
  if (download == json.end() || !download->is_string()) return {Outcome::noDownloadURL, {}};

  UpdateManifest manifest;
  manifest.version = version->get<std::string>();
  manifest.downloadURL = download->get<std::string>();
  if (!isWebAddress(manifest.downloadURL)) return {Outcome::invalidDownloadURL, {}};
  if (const auto notes = json.find("release_notes"); notes != json.end() && notes->is_string()) {
    manifest.releaseNotes = notes->get<std::string>();
  }
  return {Outcome::manifest, std::move(manifest)};
}

}  // namespace brellow
