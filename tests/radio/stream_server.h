#pragma once
// A loopback web server for the web radio's tests: each path answers as its
// route says (a status line, a redirect, a stream server's ICY answer,
// silence after accepting, a generated WAV stream sent in real time, a
// live stream that repeats a body, such as an MP3 file, at its rate, and
// may stall or close after a while, or a 200 with a body that holds no
// audio).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace radiotest {

struct Route {
  enum class Kind { kStatus, kRedirect, kIcy, kSilent, kWav, kLive, kPage };
  Route(Kind k = Kind::kStatus, int s = 200, std::string t = {}, int secs = 0)
      : kind(k), status(s), target(std::move(t)), seconds(secs) {}
  // A live stream that sends `content` at `rate` bytes a second (once
  // ahead, then in real time) and stalls or closes after `ms` (0: never).
  static Route Live(std::string type, std::string content, int rate, int stallMs = 0, int closeMs = 0) {
    Route r{Kind::kLive};
    r.contentType = std::move(type);
    r.body = std::move(content);
    r.bytesPerSecond = rate;
    r.stallAfterMs = stallMs;
    r.closeAfterMs = closeMs;
    return r;
  }
  // A station that sends `content` at once and then holds the connection
  // without another byte.
  static Route Stalled(std::string type, std::string content) { return Live(std::move(type), std::move(content), 0, 1); }
  static Route Page(std::string type, std::string content, std::uint64_t declared = 0) {
    Route r{Kind::kPage};
    r.contentType = std::move(type);
    r.body = std::move(content);
    r.length = declared;
    return r;
  }
  Kind kind = Kind::kStatus;
  int status = 200;        // kStatus, kRedirect
  std::string target;      // kRedirect: the Location
  int seconds = 0;         // kWav: length of the tone
  std::string body;        // kLive: sent again and again, without a length,
  std::string contentType; // as this type,
  int bytesPerSecond = 0;  // at this rate, until the listener leaves,
  int stallAfterMs = 0;    // or until this long has passed, then nothing more
                           // while the connection is held (until the server stops),
  int closeAfterMs = 0;    // or until this long has passed, then the connection closes
  int holdMs = 30000;      // how long a stalled connection is held at most
  // kPage: 200 with `body` as `contentType` under a Content-Length of
  // `length` (0: the body's own); a longer length repeats the body until
  // the listener leaves.
  std::uint64_t length = 0;
};

class StreamServer {
 public:
  StreamServer();
  ~StreamServer();
  bool Start();
  void Stop();
  int Port() const { return m_port; }
  std::string Url(const std::string& path) const;
  void Add(const std::string& path, Route route);
  // Paths requested, in order.
  std::vector<std::string> Requests() const;
  int Connections() const { return m_connections.load(); }
  // Connections that stalled (sent their last byte and hold the line).
  int Stalls() const { return m_stalls.load(); }
  // Called (on the connection's thread) with the path of each stall.
  void OnStall(std::function<void(const std::string& path)> fn) { m_onStall = std::move(fn); }
  // Called (on the connection's thread) with the path of each request as it
  // is served (open) and when the server is done with it (its connection
  // closes at once after).
  void OnServing(std::function<void(const std::string& path, bool open)> fn) { m_onServing = std::move(fn); }

 private:
  void Serve();
  void Handle(int fd);

  mutable std::mutex m_mutex;
  std::condition_variable m_stopCv;
  bool m_stopping = false;
  std::map<std::string, Route> m_routes;
  std::vector<std::string> m_requests;
  std::vector<std::thread> m_handlers;
  std::thread m_accept;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<int> m_connections{0};
  std::atomic<int> m_stalls{0};
  std::function<void(const std::string&)> m_onStall;
  std::function<void(const std::string&, bool)> m_onServing;
};

// A mono 16-bit 8 kHz WAV header and tone of `seconds`.
std::string MakeToneWav(int seconds);
// `bytes` random bytes, the same each time.
std::string MakeNoise(std::size_t bytes);
// What a station that stalls at once sends: four bytes that look like the
// start of an MPEG audio frame and 400 random bytes.
std::string MakeStallBytes();

}  // namespace radiotest
