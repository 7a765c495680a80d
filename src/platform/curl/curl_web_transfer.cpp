#include "platform/curl/curl_web_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

namespace brellow {

namespace {

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

struct Body {
  std::string bytes;
  std::size_t limit = 0;
  bool overLimit = false;
};

// Keeps the bytes up to the limit; past it, refuses the rest, which ends the transfer.
std::size_t appendToBody(char* data, std::size_t size, std::size_t count, void* userData) {
  auto& body = *static_cast<Body*>(userData);
  const std::size_t length = size * count;
  if (length > body.limit - body.bytes.size()) {
    body.overLimit = true;
    return 0;
  }
  body.bytes.append(data, length);
  return length;
}

// Non-zero aborts the transfer: the service is being destroyed.
int checkStopping(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(userData)->load(std::memory_order_acquire) ? 1 : 0;
}

long timeoutMilliseconds(double seconds) {
  // curl reads 0 as "no timeout"; a positive bound stays at least a millisecond.
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  return static_cast<long>(std::clamp(std::ceil(seconds * 1000.0), 1.0, 2'000'000'000.0));
}

// One blocking transfer. Nothing when it was aborted because the service is stopping.
std::optional<URLTransferResult> perform(const URLRequest& request,
                                         const std::atomic<bool>& stopping) {
  EasyHandle curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return URLTransferResult{std::nullopt, 0, "the transfer could not be set up"};

  HeaderList headers(nullptr, &curl_slist_free_all);
  if (request.cachePolicy == URLRequestCachePolicy::reloadIgnoringLocalAndRemoteCacheData) {
    // curl keeps no cache of its own; these keep the caches on the way from answering.
    curl_slist* list = curl_slist_append(nullptr, "Cache-Control: no-cache");
    if (list) list = curl_slist_append(list, "Pragma: no-cache");
    headers.reset(list);
  }

  Body body;
  body.limit = request.maximumResponseBytes;
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // A redirect filter is asked before each redirect is followed: curl then only reports them.
  const bool filtered = static_cast<bool>(request.allowsRedirectTo);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, filtered ? 0L : 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, CurlWebTransfer::maximumRedirects);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Signals belong to the process, not to a transfer thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMilliseconds(request.timeoutInterval));
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Brellow");
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // A declared length over the limit ends the transfer before the body is read.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(
                       std::min<std::size_t>(body.limit, std::numeric_limits<curl_off_t>::max())));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &appendToBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &checkStopping);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &stopping);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

  const long timeout = timeoutMilliseconds(request.timeoutInterval);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  CURLcode code = curl_easy_perform(h);
  // Redirects followed here, one request each, keep the one deadline of the whole transfer.
  std::optional<std::string> redirectFailure;
  for (long redirects = 0; filtered && code == CURLE_OK; ++redirects) {
    char* location = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) break;
    const std::string next = location;
    const long left = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
    if (!request.allowsRedirectTo(next)) {
      redirectFailure = "a redirect to " + next + " was refused";
    } else if (redirects == CurlWebTransfer::maximumRedirects) {
      redirectFailure = "Maximum (" + std::to_string(redirects) + ") redirects followed";
    } else if (timeout != 0 && left <= 0) {
      redirectFailure = "Operation timed out after " + std::to_string(timeout) + " milliseconds";
    }
    if (redirectFailure) break;
    if (timeout != 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, left);
    body.bytes.clear();
    curl_easy_setopt(h, CURLOPT_URL, next.c_str());
    code = curl_easy_perform(h);
  }
  if (code == CURLE_ABORTED_BY_CALLBACK && stopping.load(std::memory_order_acquire)) {
    return std::nullopt;
  }
  URLTransferResult result;
  long status = 0;
  if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
    result.statusCode = static_cast<int>(status);
  }
  if (redirectFailure) {
    result.error = std::move(redirectFailure);
  } else if (code == CURLE_OK) {
    result.data = std::move(body.bytes);
  } else if (body.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = "the reply is longer than " + std::to_string(body.limit) + " bytes";
  } else {
    result.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
  }
  return result;
}

}  // namespace

CurlWebTransfer::CurlWebTransfer() {
  // curl's process-wide set-up, once, before any transfer thread exists; never undone, since
  // another service may still use it while the process ends.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlWebTransfer::~CurlWebTransfer() {
  stopping_->store(true, std::memory_order_release);
  std::vector<Transfer> transfers;
  {
    std::lock_guard lock(mutex_);
    transfers.swap(transfers_);
  }
  for (auto& transfer : transfers) transfer.thread.join();
}

void CurlWebTransfer::dataTask(const URLRequest& request, Completion completion) {
  auto finished = std::make_shared<std::atomic<bool>>(false);
  auto done = std::make_shared<Completion>(std::move(completion));
  std::string failure;
  {
    std::lock_guard lock(mutex_);
    reapFinishedTransfers();
    transfers_.reserve(transfers_.size() + 1);  // so that keeping the thread cannot fail
    try {
      std::thread thread([request, done, stopping = stopping_, finished] {
        if (auto result = perform(request, *stopping)) (*done)(std::move(*result));
        finished->store(true, std::memory_order_release);
      });
      transfers_.push_back({std::move(thread), std::move(finished)});
      return;
    } catch (const std::system_error& error) {
      failure = std::string("no thread for the transfer: ") + error.what();
    }
  }
  // No thread to run it on: the transfer fails here and now (outside the lock, so that the
  // completion may start another).
  (*done)(URLTransferResult{std::nullopt, 0, std::move(failure)});
}

void CurlWebTransfer::reapFinishedTransfers() {
  std::erase_if(transfers_, [](Transfer& transfer) {
    if (!transfer.finished->load(std::memory_order_acquire)) return false;
    transfer.thread.join();
    return true;
  });
}

}  // namespace brellow
