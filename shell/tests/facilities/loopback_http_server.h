#pragma once
// A minimal HTTP/1.1 server on 127.0.0.1 for tests: fixed answers by path, one connection at a time.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace zobrin::facilities::testing {

class LoopbackHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:<port>" + path.
  [[nodiscard]] std::string url(const std::string& path) const;
  void answer(const std::string& path, Answer answer);
  // Answers `path` with 302 Found and a Location header naming `location`.
  void redirect(const std::string& path, const std::string& location);

 private:
  void serve();

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, std::string> redirects_;
  std::thread thread_;
};

}  // namespace zobrin::facilities::testing
