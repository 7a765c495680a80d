#pragma once

// The web transfer of a script: a script runs on this machine only, so a transfer to any
// other host is refused before anything is sent (its completion gets an error at once) and
// remembered, and the run then fails; so is a redirect of a local server to another host. A
// script's update check asks a local port unless --update-url names another local server
// (sim_options.h).

#include <memory>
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
    if (isLoopbackWebAddress(request.url)) {
      URLRequest local = request;
      // Called on the transfer's thread, which may outlive this: the list lives on with it.
      local.allowsRedirectTo = [refusals = refusals_,
                                before = request.allowsRedirectTo](std::string_view url) {
        if (!isLoopbackWebAddress(url)) {
          refusals->add(std::string(url));
          return false;
        }
        return !before || before(url);
      };
      return network_.dataTask(local, std::move(completion));
    }
    refusals_->add(request.url);
    completion(URLTransferResult{std::nullopt, 0, "refused: a script stays on this machine"});
  }

  // The addresses refused so far. Any thread.
  std::vector<std::string> refused() const { return refusals_->list(); }

 private:
  class Refusals {
   public:
    void add(std::string url) {
      std::lock_guard lock(mutex_);
      urls_.push_back(std::move(url));
    }
    std::vector<std::string> list() const {
      std::lock_guard lock(mutex_);
      return urls_;
    }

   private:
    mutable std::mutex mutex_;
    std::vector<std::string> urls_;
  };

  WebTransfer& network_;
  const std::shared_ptr<Refusals> refusals_ = std::make_shared<Refusals>();
};

}  // namespace brellow::sim
