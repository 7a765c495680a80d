#pragma once

// Fetching one web address: the platform's shared web transfer service. One request goes out
// with its own timeout and cache policy; the reply comes back once, on a background thread,
// as the body's bytes or an error. The server's status code travels along but a transfer that
// got an answer (any status) has data, as on the platform.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brellow {

enum class URLRequestCachePolicy {
  // Whatever the protocol and the caches on the way allow.
  useProtocolCachePolicy,
  // Always from the server: no local cache, and intermediate caches are asked not to answer.
  reloadIgnoringLocalAndRemoteCacheData,
};

struct URLRequest {
  std::string url;
  // The whole transfer, from the first connection attempt to the last byte.
  double timeoutInterval = 60;
  URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::useProtocolCachePolicy;
  // A body longer than this is not read to its end: the transfer ends with an error and no
  // data. It keeps a lying server from filling the memory.
  std::size_t maximumResponseBytes = 1 << 20;
  // When set, a redirect is followed only to an address it accepts: one to any other address
  // ends the transfer with an error before anything is sent there. Unset: any web address.
  // Called on the transfer's thread.
  std::function<bool(std::string_view url)> allowsRedirectTo;
};

struct URLTransferResult {
  // The body (possibly empty) when the server answered; nothing when the transfer failed.
  std::optional<std::string> data;
  // The HTTP status of the answer; 0 without one.
  int statusCode = 0;
  // What went wrong, in words; nothing when the transfer succeeded.
  std::optional<std::string> error;
};

class WebTransfer {
 public:
  using Completion = std::function<void(URLTransferResult)>;

  virtual ~WebTransfer() = default;
  // Starts the transfer and returns at once. `completion` runs exactly once, on a thread of
  // the service (never inside this call for a real transfer), unless the service is destroyed
  // first: destruction cancels the transfers under way and waits for their threads, and a
  // cancelled transfer's completion does not run.
  virtual void dataTask(const URLRequest& request, Completion completion) = 0;
};

}  // namespace brellow
