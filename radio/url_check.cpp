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

CUrlCheck::~CUrlCheck() { Finish(); }

void CUrlCheck::Finish() {
  if (m_transfer) m_transfer->abort = true;
  if (m_worker.joinable()) m_worker.join();
  m_transfer.reset();
}

int CUrlCheck::CheckUrl(const std::string& url, const std::function<void()>& tick) {
  if (m_running) return 0;  // one check at a time
  Finish();
  m_cancel = false;
  if (!(url.starts_with("http://") || url.starts_with("https://"))) return 0;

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

  m_transfer = std::make_shared<Transfer>();
  m_worker = std::thread([t = m_transfer, request] {
    plat::HttpResponse response = plat::HttpPerform(request, &t->abort);
    std::lock_guard lock(t->mutex);
    t->response = std::move(response);
    t->done = true;
    t->cv.notify_all();
  });

  m_running = true;
  bool done = false;
  for (int round = 0; round < m_rounds && !m_cancel; ++round) {
    {
      std::unique_lock lock(m_transfer->mutex);
      done = m_transfer->cv.wait_for(lock, std::chrono::milliseconds(kRoundMs), [&] { return m_transfer->done; });
    }
    if (done || m_cancel) break;
    if (tick) tick();
  }
  m_running = false;
  if (!done) {
    // Cancelled or out of time: the worker is told to end and is joined
    // at the next check or with this object.
    m_transfer->abort = true;
    return 0;
  }
  m_worker.join();
  const plat::HttpResponse& r = m_transfer->response;
  const bool passes = r.outcome == plat::HttpResponse::Outcome::kOk && r.status >= 200 && r.status < 300;
  m_transfer.reset();
  return passes ? 1 : 0;
}
