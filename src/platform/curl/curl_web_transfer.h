#pragma once

// The web transfer service on libcurl, for hosts other than macOS (where the platform's own
// service stands behind the same seam).
//
// Each transfer runs curl's blocking transfer on a thread of its own, started by dataTask and
// joined later: by the next dataTask once it has finished, or by the destructor, which first
// asks the transfers under way to stop (curl checks between reads, at least once a second)
// and does not call their completions. Transfers are rare (a click on "Check for Updates"), so
// a thread each costs nothing worth a shared event loop.
//
// What a transfer allows: http and https only (redirects included, at most 5 of them, each
// asked of the request's redirect filter, when it has one, before anything is sent there),
// certificate and host-name checks on, no proxy cache answers for a reload request, the
// request's whole-transfer timeout, and a body cut short at the request's byte limit (the
// transfer then fails without data).

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/web_transfer.h"

namespace brellow {

class CurlWebTransfer final : public WebTransfer {
 public:
  static constexpr long maximumRedirects = 5;

  CurlWebTransfer();
  ~CurlWebTransfer() override;
  CurlWebTransfer(const CurlWebTransfer&) = delete;
  CurlWebTransfer& operator=(const CurlWebTransfer&) = delete;

  // Any thread.
  void dataTask(const URLRequest& request, Completion completion) override;

 private:
  struct Transfer {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  // Joins the threads of the transfers that have finished. Holds mutex_.
  void reapFinishedTransfers();

  const std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
  std::mutex mutex_;
  std::vector<Transfer> transfers_;
};

}  // namespace brellow
