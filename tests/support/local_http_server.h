#pragma once

// A real HTTP server on 127.0.0.1 for one test, on a port the system picks: cpp-httplib's
// server on a thread of its own. Each path answers with the reply the test set for it; every
// request that reached the server is kept with its headers.
//
// With `Tls::selfSigned` it speaks https with a certificate made for the occasion, which no
// client that checks certificates accepts.
//
// A held reply keeps the request waiting without a byte of answer until the server is
// destroyed: a server that answers too slowly. The destructor releases held replies first, so
// it never waits on them.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace brellow::testing {

class LocalHttpServer {
 public:
  struct Reply {
    Reply(std::string body = {}, std::string contentType = "application/json")
        : body(std::move(body)), contentType(std::move(contentType)) {}
    static Reply redirect(std::string location) {
      Reply reply;
      reply.redirectTo = std::move(location);
      return reply;
    }
    Reply& withStatus(int value) {
      status = value;
      return *this;
    }
    // The body goes out in chunks without a declared length, as a streaming server sends it.
    Reply& streamed() {
      declaresLength = false;
      return *this;
    }
    // Never answers (until the server is destroyed).
    Reply& heldBack() {
      held = true;
      return *this;
    }

    std::string body;
    std::string contentType;
    int status = 200;
    bool declaresLength = true;
    bool held = false;
    // Not empty: answers 302 with this address as the Location.
    std::string redirectTo;
  };

  struct ReceivedRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;

    std::string header(const std::string& name) const {
      for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
      }
      return {};
    }
  };

  enum class Tls { none, selfSigned };

  explicit LocalHttpServer(Tls tls = Tls::none) : server_(makeServer(tls)), tls_(tls) {
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      answer(request, response);
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server found no port");
    // The socket already listens: connections wait in its queue until this thread takes them.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only ends a loop that has begun: one that began after it would run for ever and
    // the destructor's join with it. The loop begins within microseconds.
    while (!server_->is_running()) std::this_thread::yield();
  }

  ~LocalHttpServer() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    releasedChanged_.notify_all();
    server_->stop();
    thread_.join();
  }

  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // The reply for `path`; a path without one answers 404 with an empty body.
  void serve(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return (tls_ == Tls::none ? "http" : "https") + std::string("://127.0.0.1:") +
           std::to_string(port_) + path;
  }

  std::vector<ReceivedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // Waits until `count` requests have reached the server, at most `seconds`; false when they
  // did not.
  bool waitForRequests(std::size_t count, double seconds = 30) {
    std::unique_lock lock(mutex_);
    return requestArrived_.wait_for(lock, std::chrono::duration<double>(seconds),
                                    [&] { return requests_.size() >= count; });
  }

  // A port on 127.0.0.1 where nothing listens: bound for a moment by the system's choice, then
  // closed.
  static int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      if (fd >= 0) ::close(fd);
      throw std::runtime_error("no free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
  }

 private:
  static std::unique_ptr<httplib::Server> makeServer(Tls tls) {
    if (tls == Tls::none) return std::make_unique<httplib::Server>();
    // A key and a certificate for 127.0.0.1, signed by that same key, valid for an hour.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), &X509_free);
    if (!key || !certificate) throw std::runtime_error("no key or certificate");
    X509* c = certificate.get();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), 1);
    X509_gmtime_adj(X509_getm_notBefore(c), 0);
    X509_gmtime_adj(X509_getm_notAfter(c), 3600);
    X509_set_pubkey(c, key.get());
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(c, name);
    if (X509_sign(c, key.get(), EVP_sha256()) == 0) throw std::runtime_error("signing failed");
    // The server takes its own references to both.
    auto server = std::make_unique<httplib::SSLServer>(c, key.get());
    if (!server->is_valid()) throw std::runtime_error("no TLS server");
    return server;
  }

  void answer(const httplib::Request& request, httplib::Response& response) {
    Reply reply;
    {
      std::unique_lock lock(mutex_);
      requests_.push_back(
          {request.method, request.path, {request.headers.begin(), request.headers.end()}});
      requestArrived_.notify_all();
      const auto it = replies_.find(request.path);
      if (it == replies_.end()) {
        response.status = 404;
        return;
      }
      reply = it->second;
      if (reply.held) {
        releasedChanged_.wait(lock, [this] { return released_; });
        return;
      }
    }
    if (!reply.redirectTo.empty()) {
      response.set_redirect(reply.redirectTo);
      return;
    }
    response.status = reply.status;
    if (reply.declaresLength) {
      response.set_content(reply.body, reply.contentType.c_str());
      return;
    }
    response.set_chunked_content_provider(
        reply.contentType,
        [body = std::move(reply.body)](std::size_t offset, httplib::DataSink& sink) {
          constexpr std::size_t chunk = 64 * 1024;
          if (offset < body.size()) {
            return sink.write(body.data() + offset, std::min(chunk, body.size() - offset));
          }
          sink.done();
          return true;
        });
  }

  std::unique_ptr<httplib::Server> server_;
  Tls tls_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable releasedChanged_;
  std::condition_variable requestArrived_;
  bool released_ = false;
  std::map<std::string, Reply> replies_;
  std::vector<ReceivedRequest> requests_;
};

}  // namespace brellow::testing
