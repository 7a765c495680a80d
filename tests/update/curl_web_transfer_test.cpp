// The libcurl web transfer against a real HTTP server on 127.0.0.1.

#include "platform/curl/curl_web_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/local_http_server.h"

namespace brellow {
namespace {

using testing::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// Runs CurlWebTransfer against a LocalHttpServer whose paths each test sets up first. A request
// made by requestFor goes through fetch, which turns the asynchronous completion into a blocking
// call, and the tests then read the result: a reply carries data, a failure has no data and an
// error text. Some tests also look at the requests the server received, to prove what was or was
// not sent. This limit bounds the waits for completions, so a lost one fails a test and does not
// hang it.
constexpr auto generous = std::chrono::seconds(30);

// Keeps the thread the completion ran on beside its result, so a test can tell it from the calling
// thread.
struct Transferred {
  URLTransferResult result;
  std::thread::id thread;
};

// Sends one request and waits for its completion.
Transferred fetch(CurlWebTransfer& transfer, const URLRequest& request) {
  // The completion fills the promise on the transfer's thread and the future hands the value over
  // to this one. A second completion would make set_value throw, so this relies on there being
  // just one.
  std::promise<Transferred> promise;
  auto future = promise.get_future();
  transfer.dataTask(request, [&promise](URLTransferResult result) {
    promise.set_value({std::move(result), std::this_thread::get_id()});
  });
  if (future.wait_for(generous) != std::future_status::ready) {
    // The fatal gtest macros return without a value and cannot be used in a function that returns
    // one, so the failure is recorded and an empty result goes back.
    ADD_FAILURE() << "no completion for " << request.url;
    return {};
  }
  return future.get();
}

// The default of 5 seconds is well below the 30 that fetch waits, so a stalled transfer reports
// its own timeout before fetch gives up.
URLRequest requestFor(std::string url, double timeout = 5) {
  URLRequest request;
  request.url = std::move(url);
  request.timeoutInterval = timeout;
  return request;
}

TEST(CurlWebTransferTest, DeliversBodyAndStatusOnAnotherThread) {
  LocalHttpServer server;
  server.serve("/ok", Reply(R"({"a": 1})"));
  server.serve("/missing", Reply("Not here", "text/plain").withStatus(404));
  CurlWebTransfer transfer;

  const auto ok = fetch(transfer, requestFor(server.url("/ok")));
  EXPECT_EQ(ok.result.data, R"({"a": 1})");
  EXPECT_EQ(ok.result.statusCode, 200);
  EXPECT_EQ(ok.result.error, std::nullopt);
  EXPECT_NE(ok.thread, std::this_thread::get_id());

  // An answer is data whatever its status.
  const auto missing = fetch(transfer, requestFor(server.url("/missing")));
  EXPECT_EQ(missing.result.data, "Not here");
  EXPECT_EQ(missing.result.statusCode, 404);
}

TEST(CurlWebTransferTest, ReloadRequestsAskCachesNotToAnswer) {
  LocalHttpServer server;
  server.serve("/m", Reply("{}"));
  CurlWebTransfer transfer;
  URLRequest plain = requestFor(server.url("/m"));
  URLRequest reload = plain;
  reload.cachePolicy = URLRequestCachePolicy::reloadIgnoringLocalAndRemoteCacheData;
  fetch(transfer, plain);
  fetch(transfer, reload);
  // fetch waits for each reply, so the requests are recorded in the order sent: the plain one
  // first, the reload second.
  const auto received = server.requests();
  ASSERT_EQ(received.size(), 2u);
  // An absent header reads as an empty string here.
  EXPECT_EQ(received[0].header("Cache-Control"), "");
  EXPECT_EQ(received[1].header("Cache-Control"), "no-cache");
  EXPECT_EQ(received[1].header("Pragma"), "no-cache");
}

// A body up to the limit arrives whole; one byte more and there is no data, whether the
// server declared the length or streamed the body.
TEST(CurlWebTransferTest, BodyLimit) {
  LocalHttpServer server;
  constexpr std::size_t limit = 100'000;
  // Sets up four paths, /at and /over with each suffix. The bodies are 100000 and 100001 bytes, so
  // the two differ by just the byte that crosses the limit.
  for (const bool declares : {true, false}) {
    const std::string suffix = declares ? "-declared" : "-streamed";
    server.serve("/at" + suffix, declares ? Reply(std::string(limit, 'a'))
                                          : Reply(std::string(limit, 'a')).streamed());
    server.serve("/over" + suffix, declares ? Reply(std::string(limit + 1, 'a'))
                                            : Reply(std::string(limit + 1, 'a')).streamed());
  }
  CurlWebTransfer transfer;
  // These suffixes have to match the ones the paths were registered with above.
  for (const std::string suffix : {"-declared", "-streamed"}) {
    SCOPED_TRACE(suffix);
    URLRequest at = requestFor(server.url("/at" + suffix));
    at.maximumResponseBytes = limit;
    URLRequest over = requestFor(server.url("/over" + suffix));
    over.maximumResponseBytes = limit;

    const auto whole = fetch(transfer, at);
    ASSERT_TRUE(whole.result.data);
    EXPECT_EQ(whole.result.data->size(), limit);

    const auto cut = fetch(transfer, over);
    // The part received before the limit is dropped and not handed over as a shortened body, which
    // a caller could take for the whole.
    EXPECT_EQ(cut.result.data, std::nullopt);
    // The message gives the limit and not the length of the reply, which is unknown in advance for
    // a streamed body.
    EXPECT_EQ(cut.result.error, "the reply is longer than 100000 bytes");
  }
}

TEST(CurlWebTransferTest, SlowServerTimesOut) {
  LocalHttpServer server;
  // The reply is held back, so the 0.2 second timeout below is what ends the transfer.
  server.serve("/slow", Reply("{}").heldBack());
  CurlWebTransfer transfer;
  const auto slow = fetch(transfer, requestFor(server.url("/slow"), 0.2));
  EXPECT_EQ(slow.result.data, std::nullopt);
  ASSERT_TRUE(slow.result.error);
  // Leaves out the first letter to match both "Timed out" and "timed out".
  EXPECT_NE(slow.result.error->find("imed out"), std::string::npos) << *slow.result.error;
}

TEST(CurlWebTransferTest, ClosedPortAndOtherSchemesFail) {
  CurlWebTransfer transfer;
  const int port = LocalHttpServer::closedPort();
  // Three ways to fail: nothing listens on the port, the scheme is not a web one, and the text is
  // no URL. libcurl can read file URLs itself, so the transfer has to rule them out. The
  // completion must come in each case, or fetch would report a missing one.
  for (const std::string& url : {"http://127.0.0.1:" + std::to_string(port) + "/x",
                                 std::string("file:///etc/hostname"), std::string("not a url")}) {
    const auto failed = fetch(transfer, requestFor(url));
    EXPECT_EQ(failed.result.data, std::nullopt) << url;
    EXPECT_TRUE(failed.result.error) << url;
  }
}

// A server whose certificate no authority signed is refused.
TEST(CurlWebTransferTest, CertificatesAreChecked) {
  LocalHttpServer server(LocalHttpServer::Tls::selfSigned);
  server.serve("/m", Reply("{}"));
  CurlWebTransfer transfer;
  const auto refused = fetch(transfer, requestFor(server.url("/m")));
  EXPECT_EQ(refused.result.data, std::nullopt);
  ASSERT_TRUE(refused.result.error);
  // Looks for the reason in the text, since a failed connection would also give an error and no
  // data.
  EXPECT_NE(refused.result.error->find("certificate"), std::string::npos) << *refused.result.error;
}

// Redirects are followed between web addresses only.
TEST(CurlWebTransferTest, RedirectsStayOnTheWeb) {
  LocalHttpServer server;
  server.serve("/new", Reply("moved here"));
  server.serve("/old", Reply::redirect(server.url("/new")));
  server.serve("/to-file", Reply::redirect("file:///etc/hostname"));
  CurlWebTransfer transfer;
  // The caller gets the body of the final address and not that of the redirect.
  EXPECT_EQ(fetch(transfer, requestFor(server.url("/old"))).result.data, "moved here");
  const auto toFile = fetch(transfer, requestFor(server.url("/to-file")));
  EXPECT_EQ(toFile.result.data, std::nullopt);
  EXPECT_TRUE(toFile.result.error);
}

// With a redirect filter each redirect is asked first; one it refuses is never requested,
// and the transfer fails saying where it was sent. The filter sees every hop of a chain, and
// a chain too long still ends.
TEST(CurlWebTransferTest, ARedirectFilterIsAskedBeforeAnythingIsSent) {
  LocalHttpServer server;
  server.serve("/new", Reply("moved here"));
  // A chain of two redirects: /old leads to /older, which leads to /new.
  server.serve("/old", Reply::redirect(server.url("/older")));
  server.serve("/older", Reply::redirect(server.url("/new")));
  server.serve("/away", Reply::redirect(server.url("/refused")));
  server.serve("/refused", Reply("must not be asked"));
  server.serve("/loop", Reply::redirect(server.url("/loop")));
  CurlWebTransfer transfer;
  std::vector<std::string> asked;
  // The filter may be called on a thread other than the test's, so the list is guarded while it is
  // filled.
  std::mutex mutex;
  auto filtered = [&](const std::string& path) {
    URLRequest request = requestFor(server.url(path));
    request.allowsRedirectTo = [&](std::string_view url) {
      std::lock_guard lock(mutex);
      // Stores a copy, because the view need not stay valid after the filter returns.
      asked.emplace_back(url);
      return url.find("/refused") == std::string_view::npos;
    };
    return fetch(transfer, request).result;
  };

  const URLTransferResult followed = filtered("/old");
  EXPECT_EQ(followed.data, "moved here");
  EXPECT_EQ(followed.statusCode, 200);
  // The first address is not asked about, only the two it leads to. The list can be read without
  // the lock because fetch has returned, and it is checked before the next transfers add to it.
  EXPECT_EQ(asked, (std::vector<std::string>{server.url("/older"), server.url("/new")}));

  const URLTransferResult refused = filtered("/away");
  EXPECT_EQ(refused.data, std::nullopt);
  EXPECT_EQ(refused.error, "a redirect to " + server.url("/refused") + " was refused");
  // The filter allows this address each time, so the limit on redirects is what ends the transfer.
  const URLTransferResult loop = filtered("/loop");
  EXPECT_EQ(loop.data, std::nullopt);
  EXPECT_EQ(loop.error, "Maximum (5) redirects followed");
  const auto received = server.requests();
  for (const auto& request : received) EXPECT_NE(request.path, "/refused");
  // The first request and the 5 redirects followed make 6; the sixth redirect is not followed.
  EXPECT_EQ(std::count_if(received.begin(), received.end(),
                          [](const auto& r) { return r.path == "/loop"; }),
            6);
}

// Destroying the service stops the transfers under way, waits for their threads and does not
// call their completions.
TEST(CurlWebTransferTest, DestructionCancelsTransfersUnderWay) {
  LocalHttpServer server;
  server.serve("/slow", Reply("{}").heldBack());
  // Lives outside the inner block, so it outlasts the transfer and can be read after the
  // destructor has finished.
  std::atomic<int> completions = 0;
  {
    CurlWebTransfer transfer;
    // The long timeout keeps the transfer from ending by itself during the test.
    transfer.dataTask(requestFor(server.url("/slow"), 60),
                      [&](URLTransferResult) { ++completions; });
    // Waits until the server has the request; otherwise the service might be destroyed before the
    // transfer had really begun.
    ASSERT_TRUE(server.waitForRequests(1));
  }
  EXPECT_EQ(completions, 0);
}

// Many transfers at once from several threads, each answered once.
TEST(CurlWebTransferTest, ConcurrentTransfers) {
  LocalHttpServer server;
  server.serve("/m", Reply("{}"));
  CurlWebTransfer transfer;
  constexpr int perThread = 4;
  std::atomic<int> completions = 0;
  std::promise<void> allDone;
  {
    // The jthreads join at the end of this block, so all 12 requests have been handed over by
    // then, though their replies may still be on the way.
    std::vector<std::jthread> senders;
    for (int t = 0; t < 3; ++t) {
      senders.emplace_back([&] {
        for (int i = 0; i < perThread; ++i) {
          transfer.dataTask(requestFor(server.url("/m")), [&](URLTransferResult result) {
            EXPECT_EQ(result.data, "{}");
            // The atomic increment gives each completion its own number, so just one of them sees
            // 3 * 4 = 12 and the promise is set once.
            if (++completions == 3 * perThread) allDone.set_value();
          });
        }
      });
    }
  }
  EXPECT_EQ(allDone.get_future().wait_for(generous), std::future_status::ready);
}

}  // namespace
}  // namespace brellow
