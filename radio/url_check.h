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
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CUrlCheck {
 public:
  static constexpr int kDefaultRounds = 1500;  // about 15 s
  static constexpr int kRoundMs = 10;

  CUrlCheck() = default;
  ~CUrlCheck();
  CUrlCheck(const CUrlCheck&) = delete;
  CUrlCheck& operator=(const CUrlCheck&) = delete;

  // 1 when the address answers, 0 otherwise (also when cancelled or after
  // the rounds ran out).
  int CheckUrl(const std::string& url, const std::function<void()>& tick);
  // Makes a running check give up within one round.
  void CancelCheck() { m_cancel = true; }
  void SetRounds(int rounds) { m_rounds = rounds; }
  bool Running() const { return m_running; }

 private:
  struct Transfer;
  void Finish();  // ends and joins a worker left behind

  std::shared_ptr<Transfer> m_transfer;
  std::thread m_worker;
  std::atomic<bool> m_cancel{false};
  bool m_running = false;
  int m_rounds = kDefaultRounds;
};
