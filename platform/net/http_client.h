#pragma once
// A small blocking HTTP(S) client for worker threads: one request, one
// answer. Every transfer is bounded (connect and total time, answer size)
// and can be aborted from another thread through a flag. Proxy user names
// and passwords go to the transfer only; they are never traced.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct HttpProxy {
  std::string host;  // empty: no proxy
  int port = 0;
  std::string user;
  std::string password;
};

struct HttpRequest {
  std::string url;          // http:// or https:// only
  std::string method = "GET";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;         // sent with POST
  HttpProxy proxy;
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  std::size_t maxAnswerBytes = 1 << 20;
  int maxRedirects = 0;      // redirects followed (to http or https only)
  bool headersOnly = false;  // ends the transfer behind the final answer's headers
  bool icyStatusLine = false;  // a stream server's "ICY 200 OK" counts as 200
  // HttpStream only: the transfer ends as kTimedOut when no byte of the
  // answer came for this long while its receiver had room (0: no limit).
  long stallTimeoutMs = 0;
};

struct HttpResponse {
  // kTimedOut: no (complete) answer within the time bounds; kTooLarge: the
  // answer grew past maxAnswerBytes; kCutShort: the server closed the
  // connection before the answer it announced was whole.
  enum class Outcome { kOk, kAborted, kFailed, kTooLarge, kRefused, kTimedOut, kCutShort };
  Outcome outcome = Outcome::kFailed;
  int status = 0;     // the HTTP status when the server answered
  std::string body;
  std::string error;  // what went wrong, for traces (never holds secrets)
  bool ok() const { return outcome == Outcome::kOk && status >= 200 && status < 300; }
};

// Runs the request on the calling thread (never the user-interface
// thread); `abort` set from any thread ends it soon with kAborted.
HttpResponse HttpPerform(const HttpRequest& request, const std::atomic<bool>* abort = nullptr);

// A GET whose answer may never end (a live audio stream): the body of the
// final answer, when its status is 2xx, goes to the sink as it arrives, on
// the thread that runs the transfer; every other answer only gives its
// status. The connect time and the stall time are bounded (measured on the
// process clock), answer size and total time are not. Abort and Resume may
// be called from any thread, also before Run has started.
class HttpStream {
 public:
  // Takes the bytes, or returns false when it has no room: it is then
  // offered the same bytes again after Resume().
  using Sink = std::function<bool(const char* data, std::size_t size)>;

  HttpStream();
  ~HttpStream();
  HttpStream(const HttpStream&) = delete;
  HttpStream& operator=(const HttpStream&) = delete;

  // Runs the transfer on the calling thread (never the user-interface
  // thread) until the answer ends, fails, stalls or is aborted. kOk is an
  // answer that ended as announced; kCutShort one that ended before.
  HttpResponse Run(const HttpRequest& request, const Sink& sink);
  // Ends the transfer within one short poll round.
  void Abort();
  // The sink has room again.
  void Resume();
  // Whether the final answer announced its length (known once the body
  // began).
  bool HadDeclaredLength() const;

  struct State;  // the transfer's shared flags (http_client.cpp)

 private:
  std::shared_ptr<State> state_;
};

// "a b&c" -> "a+b%26c" (application/x-www-form-urlencoded).
std::string UrlEncodeForm(const std::string& text);

}  // namespace plat
