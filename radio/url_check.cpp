/*
 * Judges whether a stream address is worth opening, first by its text and then by asking its
 * server. CheckUrl runs WebAddressProblem, then hands the request to a worker thread and waits for
 * it in short rounds. The two threads share one Transfer, and the worker sets its done flag last.
 * A worker that is given up moves to m_leftover, where Reap joins it at a later check or in the
 * destructor. StatusPasses and CheckFailureText turn the response into a verdict and a sentence
 * for the user.
 */
#include "radio/url_check.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/net/http_client.h"

struct CUrlCheck::Transfer {
  // Atomic because it is set without the mutex while the transfer may be reading it; done and
  // response are written under the mutex.
  std::atomic<bool> abort{false};
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  plat::HttpResponse response;
};

std::string WebAddressProblem(const std::string& url) {
  if (url.empty()) return {};
  if (url.size() > kMaxWebAddress)
    return "The address is " + std::to_string(url.size()) + " characters long; at most " +
           std::to_string(kMaxWebAddress) + " can be stored.";
  std::string lower;
  for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t rest = 0;
  if (lower.starts_with("http://")) rest = 7;
  else if (lower.starts_with("https://")) rest = 8;
  else return "Only http:// and https:// addresses can be played.";
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7F) return "The address holds a blank or a control character.";
  // The server part: up to the path, the query or the fragment, after any
  // user name.
  std::string server = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  // "me:pw@host" must become "host" before the port is looked for, or "pw@host" would be taken as
  // the port.
  if (const auto at = server.rfind('@'); at != std::string::npos) server.erase(0, at + 1);
  std::string host = server, port;
  if (server.starts_with("[")) {
    // Colons inside the brackets belong to the address, so a port counts only behind them:
    // "[::1]:8000" gives host "[::1]" and port "8000".
    const auto close = server.find(']');
    if (close == std::string::npos) return "The address has no server name.";
    host = server.substr(0, close + 1);
    if (close + 1 < server.size()) {
      if (server[close + 1] != ':') return "The address has no server name.";
      port = server.substr(close + 2);
    }
  } else if (const auto colon = server.rfind(':'); colon != std::string::npos) {
    host = server.substr(0, colon);
    port = server.substr(colon + 1);
    if (port.empty()) return "The address names no port after its colon.";
  }
  if (host.empty() || host == "[]") return "The address has no server name.";
  if (!port.empty()) {
    // At most five digits keeps stoi within int, and the test of digits comes first because stoi
    // throws on text that is no number.
    const bool digits = port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535) return "The address's port is not one of 1 to 65535.";
  }
  return {};
}

CUrlCheck::~CUrlCheck() { Reap(true); }

void CUrlCheck::Reap(bool all) {
  for (auto it = m_leftover.begin(); it != m_leftover.end();) {
    bool done = false;
    {
      std::lock_guard lock(it->transfer->mutex);
      done = it->transfer->done;
    }
    // The lock is already released here: the worker needs the mutex to store its result, so
    // joining while holding it would deadlock.
    if (!done && !all) {
      ++it;
      continue;
    }
    it->transfer->abort = true;
    it->thread.join();
    it = m_leftover.erase(it);
  }
}

int CUrlCheck::CheckUrl(const std::string& url, const std::function<void()>& tick) {
  Reap(false);
  m_failure.clear();
  if (url.empty()) {
    m_failure = "The preset has no address.";
    return 0;
  }
  // The check the address passed when it was stored.
  if (std::string problem = WebAddressProblem(url); !problem.empty()) {
    m_failure = std::move(problem);
    return 0;
  }
  // Numbers let one cancel reach nested checks: with 3 and 4 running, CancelCheck sets m_cancelled
  // to 4 and both stop, while the next check, 5, runs.
  const unsigned self = ++m_started;

  plat::HttpRequest request;
  request.url = url;
  request.headers = {{"Accept", "*/*"}, {"User-Agent", "Tavrel URL Check"}, {"Cache-Control", "no-cache"}};
  request.maxRedirects = 5;
  request.headersOnly = true;
  request.icyStatusLine = true;
  request.maxAnswerBytes = 0;
  // The transfer never outlives the wait by much.
  request.connectTimeoutMs = static_cast<long>(m_rounds) * kRoundMs + 1000;
  // The default 1500 rounds give 16000 ms, one second more than the rounds' own waiting time.
  request.totalTimeoutMs = request.connectTimeoutMs;

  Worker worker;
  worker.transfer = std::make_shared<Transfer>();
  // The thread holds its own copies of the request and the shared pointer, so both stay valid
  // after CheckUrl gives up and returns.
  worker.thread = std::thread([t = worker.transfer, request] {
    plat::HttpResponse response = plat::HttpPerform(request, &t->abort);
    std::lock_guard lock(t->mutex);
    t->response = std::move(response);
    t->done = true;
    t->cv.notify_all();
  });
  Transfer& t = *worker.transfer;

  ++m_running;
  bool done = false;
  for (int round = 0; round < m_rounds && m_cancelled < self; ++round) {
    {
      std::unique_lock lock(t.mutex);
      // The predicate also catches a result stored before the wait began. The lock ends before
      // tick, so the worker can finish while tick runs.
      done = t.cv.wait_for(lock, std::chrono::milliseconds(kRoundMs), [&] { return t.done; });
    }
    if (done || m_cancelled >= self) break;
    if (tick) tick();
  }
  --m_running;
  if (!done || m_cancelled >= self) {
    // Cancelled or out of time: the worker is told to end and is joined
    // by a later check or with this object.
    t.abort = true;
    // Destroying a joinable std::thread ends the program, so the handle has to be kept until it is
    // joined.
    m_leftover.push_back(std::move(worker));
    if (m_cancelled < self)
      m_failure = "The station's server did not answer within " + std::to_string(m_rounds * kRoundMs / 1000) +
                  " seconds.";
    return 0;
  }
  worker.thread.join();
  // After the join nothing else writes the response, so it is read without the lock.
  const plat::HttpResponse& r = t.response;
  if (r.outcome == plat::HttpResponse::Outcome::kOk && StatusPasses(r.status)) return 1;
  // Rounds up to whole seconds: 1050 ms is reported as 2.
  m_failure = CheckFailureText(r, static_cast<int>((request.totalTimeoutMs + 999) / 1000));
  return 0;
}

// For example 200, 304 and 307 pass, while 302 and 404 fail.
bool StatusPasses(int status) {
  // A redirect still standing after those followed (301 to 303) and the
  // client's and server's errors (400 to 599) fail; every other answer says
  // the server is there and takes the address.
  const bool redirect = status >= 301 && status <= 303;
  const bool error = status >= 400 && status <= 599;
  return !redirect && !error;
}

std::string CheckFailureText(const plat::HttpResponse& r, int seconds) {
  using Outcome = plat::HttpResponse::Outcome;
  const std::string status = std::to_string(r.status);
  const std::string within = std::to_string(seconds) + " seconds";
  switch (r.outcome) {
    case Outcome::kOk:
      return "The station's server answered with status " + status +
             (r.status >= 300 && r.status < 400 ? " (a redirect that could not be followed)." : ".");
    case Outcome::kTimedOut:
      // A status line came: the server is there, the rest of its headers was too slow.
      if (r.status > 0)
        return "The station's server answered (status " + status + "), but the rest of its answer did not come within " +
               within + ".";
      return "The station's server did not answer within " + within + ".";
    // Without a status line this case falls through to the last sentence, which adds the
    // transfer's error text if there is one.
    case Outcome::kCutShort:
      if (r.status > 0)
        return "The station's server answered (status " + status +
               "), but closed the connection before its answer was complete.";
      break;
    default:
      break;
  }
  return "The station's server could not be reached" + (r.error.empty() ? std::string() : " (" + r.error + ")") + ".";
}
