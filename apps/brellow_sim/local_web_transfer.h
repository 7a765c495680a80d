#pragma once

// The web transfer of a script: a script runs on this machine only, so a transfer to any
// other host is refused before anything is sent (its completion gets an error at once) and
// remembered, and the run then fails. A script's update check asks a local port unless
// --update-url names another local server (sim_options.h).

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/web_transfer.h"
#include "update/update_manifest.h"

namespace brellow::sim {

class LocalWebTransfer final : public WebTransfer {
 public:
  // `network` does the transfers allowed; it must outlive this.
  explicit LocalWebTransfer(WebTransfer& network) : network_(network) {}

  void dataTask(const URLRequest& request, Completion completion) override {
    if (isLoopbackWebAddress(request.url)) return network_.dataTask(request, std::move(completion));
    {
      std::lock_guard lock(mutex_);
      refused_.push_back(request.url);
    }
    completion(URLTransferResult{std::nullopt, 0, "refused: a script stays on this machine"});
  }

  // The addresses refused so far. Any thread.
  std::vector<std::string> refused() const {
    std::lock_guard lock(mutex_);
    return refused_;
  }

 private:
  WebTransfer& network_;
  mutable std::mutex mutex_;
  std::vector<std::string> refused_;
};

}  // namespace brellow::sim
