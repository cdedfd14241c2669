/*
 * Serves canned HTTP replies on the loopback interface from one background thread. Connections are
 * handled one at a time: the thread reads a request header, looks its path up in the answer and
 * redirect maps under the mutex, writes one response and closes the socket. The constructor binds
 * to port 0 so the kernel picks a free port, which url() reports. answer() and redirect() may be
 * called from the test thread while serving, and a new entry replaces the old one for the same
 * path. The destructor sets a flag that the loop notices within one 50 ms poll.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zobrin::facilities::testing {

LoopbackHttpServer::LoopbackHttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Any failing step among socket, bind, listen and getsockname throws before the thread exists,
  // so the destructor never joins a thread that was not started.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on the loopback interface");
  }
  // getsockname reports the port the kernel chose for the zero port in the bind.
  port_ = ntohs(address.sin_port);
  // The thread starts only after listener_ and port_ are set, because serve reads them.
  thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::answer(const std::string& path, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

void LoopbackHttpServer::redirect(const std::string& path, const std::string& location) {
  std::lock_guard lock(mutex_);
  redirects_[path] = location;
}

void LoopbackHttpServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // The short timeout is what lets the loop see stopping_ when no client connects.
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::string request;
    char buffer[4096];
    // Reading stops at the blank line that ends the header; any request body is left unread.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    // For "GET /latest.json HTTP/1.1" the path starts at 4 and runs to the next space, giving
    // "/latest.json".
    const std::size_t path_start = request.find(' ') + 1;
    const std::string path = request.substr(path_start, request.find(' ', path_start) - path_start);
    Answer reply{404, "not found"};
    std::string location;
    {
      std::lock_guard lock(mutex_);
      if (const auto it = answers_.find(path); it != answers_.end()) reply = it->second;
      // A redirect entry for the same path overrides an answer entry and sends an empty body.
      if (const auto it = redirects_.find(path); it != redirects_.end()) {
        reply = Answer{302, ""};
        location = it->second;
      }
    }
    // The reason phrase is always "X". A 204 gets Content-Length 0 and no body, and "Connection:
    // close" tells the client that each connection carries one response.
    const std::string response = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                                 (reply.status == 204 ? std::string("0") : std::to_string(reply.body.size())) +
                                 (location.empty() ? std::string() : "\r\nLocation: " + location) +
                                 "\r\nConnection: close\r\n\r\n" + (reply.status == 204 ? std::string() : reply.body);
    std::size_t sent = 0;
    while (sent < response.size()) {
      // MSG_NOSIGNAL turns a write to a closed client into an error return instead of SIGPIPE.
      const ssize_t wrote = ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (wrote <= 0) break;
      sent += static_cast<std::size_t>(wrote);
    }
    ::close(client);
  }
}

}  // namespace zobrin::facilities::testing
