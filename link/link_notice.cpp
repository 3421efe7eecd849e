/*
 * Keeps one process-wide notice handler under a lock; notices go to it, or to the trace when none
 * is set.
 */
#include "link/link_notice.h"

#include <mutex>
#include <string>

#include "platform/core/trace.h"

namespace {
std::mutex g_lock;
LinkNoticeHandler g_handler;
}  // namespace

void SetLinkNoticeHandler(LinkNoticeHandler handler) {
  std::lock_guard<std::mutex> g(g_lock);
  g_handler = std::move(handler);
}

void ShowLinkNotice(std::string_view text) {
  LinkNoticeHandler h;
  {
    std::lock_guard<std::mutex> g(g_lock);
    // Copied so that the handler runs unlocked and may itself install another.
    h = g_handler;
  }
  if (h) {
    h(text);
  } else {
    const std::string s(text);
    plat::Trace("link: %s", s.c_str());
  }
}
