#pragma once

// The web transfer of a run on the virtual clock. There only the script's thread runs the
// application, so a reply may not arrive from a thread of its own at a moment nobody chose:
// the transfer is awaited where it is started (the clock stands still meanwhile, bounded by
// the request's own timeout) and its completion is handed to a background queue of the clock,
// where it runs when the script lets time pass, like any other background work.

#include <future>
#include <utility>

#include "base/dispatch.h"
#include "platform/web_transfer.h"

namespace brellow::sim {

class AwaitedWebTransfer final : public WebTransfer {
 public:
  // `network` does the transfer; both must outlive this.
  AwaitedWebTransfer(WebTransfer& network, Dispatch& dispatch)
      : network_(network), dispatch_(dispatch) {}

  void dataTask(const URLRequest& request, Completion completion) override {
    std::promise<URLTransferResult> reply;
    std::future<URLTransferResult> awaited = reply.get_future();
    network_.dataTask(request,
                      [&reply](URLTransferResult result) { reply.set_value(std::move(result)); });
    dispatch_.global(QualityOfService::utility)
        .async([completion = std::move(completion), result = awaited.get()]() mutable {
          completion(std::move(result));
        });
  }

 private:
  WebTransfer& network_;
  Dispatch& dispatch_;
};

}  // namespace brellow::sim
