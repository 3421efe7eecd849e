#include "radio/url_check.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/net/http_client.h"

struct CUrlCheck::Transfer {
  std::atomic<bool> abort{false};
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  plat::HttpResponse response;
};

CUrlCheck::~CUrlCheck() { Reap(true); }

void CUrlCheck::Reap(bool all) {
  for (auto it = m_leftover.begin(); it != m_leftover.end();) {
    bool done = false;
    {
      std::lock_guard lock(it->transfer->mutex);
      done = it->transfer->done;
    }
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
  if (!(url.starts_with("http://") || url.starts_with("https://"))) return 0;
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
  request.totalTimeoutMs = request.connectTimeoutMs;

  Worker worker;
  worker.transfer = std::make_shared<Transfer>();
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
    m_leftover.push_back(std::move(worker));
    return 0;
  }
  worker.thread.join();
  const plat::HttpResponse& r = t.response;
  return r.outcome == plat::HttpResponse::Outcome::kOk && r.status >= 200 && r.status < 300 ? 1 : 0;
}
