#pragma once
// Asks a stream's web server whether its address answers, before the
// player is told to open it. The request runs on a worker thread that owns
// the transfer; the calling (user-interface) thread waits in rounds of
// 10 ms and calls `tick` after each round, so that window messages keep
// being dispatched and the user's Stop can cancel the check.
//
// Only http and https addresses are checked, on their own scheme and port.
// Up to five redirects are followed; the final answer's status decides
// (2xx passes, a stream server's "ICY 200 OK" too), and the transfer ends
// behind its headers.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Why a stream address can never play, or empty when it may: only http
// and https addresses with a server name, without blanks or control
// characters, a port (if any) of 1..65535 and at most kMaxWebAddress
// bytes. An empty address is no address (a cleared preset) and passes.
inline constexpr std::size_t kMaxWebAddress = 2048;
std::string WebAddressProblem(const std::string& url);

namespace plat {
struct HttpResponse;
}
// Whether a status the station's server answered lets the address pass.
bool StatusPasses(int status);

// Why a check's answer fails it, in the user's words: its status, or that
// the server answered its status line but the rest of the answer did not
// come within `seconds` (or the connection closed before it was whole),
// or that it did not answer at all, or could not be reached and why.
std::string CheckFailureText(const plat::HttpResponse& response, int seconds);

class CUrlCheck {
 public:
  static constexpr int kDefaultRounds = 1500;  // about 15 s
  static constexpr int kRoundMs = 10;

  CUrlCheck() = default;
  ~CUrlCheck();
  CUrlCheck(const CUrlCheck&) = delete;
  CUrlCheck& operator=(const CUrlCheck&) = delete;

  // 1 when the address answers, 0 otherwise (also when cancelled or after
  // the rounds ran out). A check started from `tick` of another runs on its
  // own.
  int CheckUrl(const std::string& url, const std::function<void()>& tick);
  // Why the last check failed, in words for the user (empty after a pass
  // or a cancel).
  const std::string& FailureText() const { return m_failure; }
  // Makes the running checks give up within one round.
  void CancelCheck() { m_cancelled = m_started; }
  void SetRounds(int rounds) { m_rounds = rounds; }
  bool Running() const { return m_running > 0; }

 private:
  struct Transfer;
  struct Worker {
    std::shared_ptr<Transfer> transfer;
    std::thread thread;
  };
  // Joins the workers of given-up checks that have ended; with `all`, tells
  // the others to end and joins them too.
  void Reap(bool all);

  std::vector<Worker> m_leftover;
  unsigned m_started = 0;    // checks started so far
  unsigned m_cancelled = 0;  // checks up to this one are cancelled
  int m_running = 0;
  int m_rounds = kDefaultRounds;
  std::string m_failure;
};
