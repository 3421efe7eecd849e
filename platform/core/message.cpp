/*
 * Forwards posts and sends to two process-wide hooks, each an atomic pointer that any thread may
 * read while another replaces it.
 */
#include "platform/core/message.h"

#include <atomic>

namespace plat {
namespace {
std::atomic<PostHook> g_post{nullptr};
std::atomic<SendHook> g_send{nullptr};
}  // namespace

void SetMessageHooks(PostHook post, SendHook send) {
  g_post.store(post);
  g_send.store(send);
}

bool PostToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Loaded once, so the pointer tested is the pointer called even if SetMessageHooks changes it
  // meanwhile.
  const PostHook post = g_post.load();
  return post != nullptr && post(hwnd, msg, wParam, lParam);
}

LRESULT SendToWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const SendHook send = g_send.load();
  return send != nullptr ? send(hwnd, msg, wParam, lParam) : 0;
}

}  // namespace plat
