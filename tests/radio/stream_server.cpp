/*
 * Runs an HTTP server on the loopback interface for tests. Serve polls the listening socket on one
 * thread and gives each accepted connection a thread of its own, where Handle reads the request
 * head, copies the route for its path and plays that route's answer. The routes, the request log,
 * the handler list and the stop flag are shared under m_mutex, and the pauses inside answers wait
 * on m_stopCv so that Stop can cut them short. The hooks are read without the lock, so they have
 * to be set before Start.
 */
#include "tests/radio/stream_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>

namespace radiotest {
namespace {

// send may take only part of the data, hence the loop. A failure ends it silently, so callers are
// not told that the listener has left; MSG_NOSIGNAL turns a closed peer into an error return
// instead of a SIGPIPE that would end the test process.
void SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// Writes the low byte first, as WAV fields require: 8000 (0x1F40) in 4 bytes becomes 40 1F 00 00.
void Put(std::string* out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string MakeToneWav(int seconds) {
  constexpr std::uint32_t kRate = 8000;
  const std::uint32_t samples = kRate * static_cast<std::uint32_t>(seconds);
  std::string w = "RIFF";
  // The RIFF size leaves out its own 8 leading bytes: one second is 8000 samples, so 36 + 16000 =
  // 16036 in a file of 16044 bytes.
  Put(&w, 36 + samples * 2, 4);
  w += "WAVEfmt ";
  // A 16-byte format chunk: PCM, one channel, the sample rate, bytes a second, bytes a frame and
  // bits a sample. The values depend on each other: 8000 frames of 2 bytes make 16000 bytes a
  // second.
  Put(&w, 16, 4);
  Put(&w, 1, 2);
  Put(&w, 1, 2);
  Put(&w, kRate, 4);
  Put(&w, kRate * 2, 4);
  Put(&w, 2, 2);
  Put(&w, 16, 2);
  w += "data";
  Put(&w, samples * 2, 4);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const double v = std::sin(2.0 * 3.14159265358979 * 440.0 * i / kRate) * 8000.0;
    // Going through int16_t keeps the sign: -1 widens to 0xFFFFFFFF and Put stores its low two
    // bytes, FF FF.
    Put(&w, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)), 2);
  }
  return w;
}

std::string MakeNoise(std::size_t bytes) {
  std::string noise(bytes, '\0');
  // The fixed seed makes the bytes repeatable, and a shorter request yields the beginning of a
  // longer one.
  std::mt19937 random(76);
  for (char& c : noise) c = static_cast<char>(random());
  return noise;
}

std::string MakeStallBytes() { return std::string("\xFF\xFB\x90\x64", 4) + MakeNoise(400); }

StreamServer::StreamServer() = default;
// The threads use this object, and destroying a std::thread that is still joinable would terminate
// the program, so they are joined here.
StreamServer::~StreamServer() { Stop(); }

bool StreamServer::Start() {
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listen < 0) return false;
  int one = 1;
  ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // The port stays zero, which lets the system pick a free one; getsockname reads it back below.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0) {
    ::close(m_listen);
    // With -1 in place, a later Stop returns at once.
    m_listen = -1;
    return false;
  }
  socklen_t len = sizeof addr;
  ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
  m_port = ntohs(addr.sin_port);
  m_accept = std::thread([this] { Serve(); });
  return true;
}

void StreamServer::Stop() {
  if (m_listen < 0) return;
  {
    // Setting the flag under the mutex keeps a waiter from testing it, missing the notification
    // and then sleeping out its full time.
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_stopCv.notify_all();
  // The accept thread goes first because it alone adds handlers; afterwards the list can be walked
  // without the lock. Holding the lock while joining would deadlock, since the handlers take it
  // too.
  if (m_accept.joinable()) m_accept.join();
  for (auto& t : m_handlers) t.join();
  m_handlers.clear();
  ::close(m_listen);
  m_listen = -1;
}

std::string StreamServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void StreamServer::Add(const std::string& path, Route route) {
  std::lock_guard lock(m_mutex);
  // Replaces an earlier route for the same path. A connection already being served keeps the copy
  // it took.
  m_routes[path] = std::move(route);
}

std::vector<std::string> StreamServer::Requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

void StreamServer::Serve() {
  for (;;) {
    {
      std::lock_guard lock(m_mutex);
      if (m_stopping) return;
    }
    pollfd p{m_listen, POLLIN, 0};
    // The 20 ms limit bounds how long a stop request waits to be noticed.
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counts a connection on acceptance, even if no request follows.
    ++m_connections;
    std::lock_guard lock(m_mutex);
    m_handlers.emplace_back([this, fd] {
      Handle(fd);
      ::close(fd);
    });
  }
}

void StreamServer::Handle(int fd) {
  std::string head;
  char buf[1024];
  // Reads up to the blank line that ends the head, or to 16384 bytes. A peer that closes or stays
  // quiet for 2 s is dropped before it is logged or reported to the hook.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    head.append(buf, static_cast<std::size_t>(n));
  }
  const std::size_t sp1 = head.find(' ');
  const std::size_t sp2 = head.find(' ', sp1 + 1);
  // The path lies between the first two spaces: in "GET /live.mp3 HTTP/1.1" they are at 3 and 13,
  // so 9 characters are taken from position 4.
  const std::string path = sp1 == std::string::npos ? std::string() : head.substr(sp1 + 1, sp2 - sp1 - 1);
  // The answer for a path without a route; such a path is logged as well.
  Route route{Route::Kind::kStatus, 404, {}, 0};
  {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(path);
    if (auto it = m_routes.find(path); it != m_routes.end()) route = it->second;
  }
  // Called without the lock, so the hook may itself call Requests or Add.
  if (m_onServing) m_onServing(path, true);
  // The destructor reports the end of serving however the switch below is left, and before Serve's
  // lambda closes the socket.
  struct Done {
    const std::function<void(const std::string&, bool)>& tell;
    const std::string& path;
    ~Done() {
      if (tell) tell(path, false);
    }
  } done{m_onServing, path};
  // Returns true once the server is stopping and false when the time has passed. The mutex is
  // released while waiting, so the caller must not hold it.
  auto waitStop = [this](std::chrono::milliseconds d) {
    std::unique_lock lock(m_mutex);
    return m_stopCv.wait_for(lock, d, [this] { return m_stopping; });
  };
  switch (route.kind) {
    case Route::Kind::kStatus:
      SendAll(fd, "HTTP/1.1 " + std::to_string(route.status) + " Status\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
      break;
    case Route::Kind::kRedirect:
      SendAll(fd, "HTTP/1.1 " + std::to_string(route.status) + " Moved\r\nLocation: " + route.target +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      break;
    case Route::Kind::kIcy:
      // A stream server's answer: its own status line, then data that
      // never ends.
      SendAll(fd, "ICY 200 OK\r\nicy-name: Loopback\r\nContent-Type: audio/mpeg\r\n\r\n");
      while (!waitStop(std::chrono::milliseconds(50))) SendAll(fd, std::string(64, '\0'));
      break;
    case Route::Kind::kSilent:
      waitStop(std::chrono::hours(1));
      break;
    case Route::Kind::kLive: {
      SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: " + route.contentType + "\r\nConnection: close\r\n\r\n");
      const auto start = std::chrono::steady_clock::now();
      auto passed = [&](int ms) { return ms > 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ms); };
      if (route.bytesPerSecond <= 0) {
        SendAll(fd, route.body);
      } else {
        // A tenth of a second's bytes: 16000 a second gives 1600. The minimum of 1 keeps rates
        // below 10 from giving an empty chunk that never advances.
        const std::size_t chunk = std::max<std::size_t>(1, static_cast<std::size_t>(route.bytesPerSecond) / 10);
        std::size_t at = 0;
        // A second ahead, then in real time, a tenth of a second at a time.
        for (int i = 0; i < 10 && !route.body.empty(); ++i, at = (at + chunk) % route.body.size())
          SendAll(fd, route.body.substr(at, chunk));
        while (!route.body.empty() && !passed(route.stallAfterMs) && !passed(route.closeAfterMs) &&
               !waitStop(std::chrono::milliseconds(100))) {
          // Stops at the end of the body, and the position moves by what was really taken: with
          // 4000 bytes and a chunk of 1600, position 3200 sends at most 800 and then wraps to 0.
          const ssize_t n = ::send(fd, route.body.data() + at, std::min(chunk, route.body.size() - at), MSG_NOSIGNAL);
          if (n <= 0) break;
          at = (at + static_cast<std::size_t>(n)) % route.body.size();
        }
      }
      // A stalled station holds the line, sending nothing, until the
      // server stops.
      if (route.stallAfterMs > 0) {
        // Raised before the hook runs, so a hook that reads Stalls sees this one counted.
        ++m_stalls;
        if (m_onStall) m_onStall(path);
        waitStop(std::chrono::milliseconds(route.holdMs));
      }
      break;
    }
    case Route::Kind::kPage: {
      const std::uint64_t length = route.length != 0 ? route.length : route.body.size();
      SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: " + route.contentType + "\r\nContent-Length: " +
                      std::to_string(length) + "\r\nConnection: close\r\n\r\n");
      // As fast as the listener takes it; a listener that stops reading
      // does not keep the server from stopping.
      for (std::uint64_t sent = 0; !route.body.empty() && sent < length && !waitStop(std::chrono::milliseconds(0));) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const std::size_t at = static_cast<std::size_t>(sent % route.body.size());
        // Limited by both the body's end and the declared length: a body of 100 under a length of
        // 250 goes out as at most 100, 100 and 50.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(route.body.size() - at, length - sent));
        // Even after POLLOUT a blocking send could wait for room for all n bytes; without
        // blocking, the loop returns to its stop check.
        const ssize_t put = ::send(fd, route.body.data() + at, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (put <= 0) break;
        sent += static_cast<std::uint64_t>(put);
      }
      break;
    }
    case Route::Kind::kWav: {
      const std::string wav = MakeToneWav(route.seconds);
      SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: audio/wav\r\nContent-Length: " + std::to_string(wav.size()) +
                      "\r\nConnection: close\r\n\r\n");
      // In real time, a tenth of a second at a time.
      constexpr std::size_t kChunk = 1600;
      // 1600 bytes are 800 two-byte samples, 0.1 s at MakeToneWav's rate, so the two have to
      // change together.
      for (std::size_t at = 0; at < wav.size(); at += kChunk) {
        SendAll(fd, wav.substr(at, kChunk));
        if (waitStop(std::chrono::milliseconds(100))) break;
      }
      break;
    }
  }
}

}  // namespace radiotest
