/*
 * Checks that posted and sent messages are routed through a pair of replaceable hooks. Two fakes
 * record their arguments in global lists, and the test runs through no hooks, hooks installed and
 * hooks removed, checking results and list sizes.
 */
#include "platform/core/message.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Seen {
  plat::HWND hwnd;
  plat::UINT msg;
  plat::WPARAM w;
  plat::LPARAM l;
};
// Global because the hooks are plain functions with nowhere to carry state; the test clears both
// lists first.
std::vector<Seen> g_posted, g_sent;

bool FakePost(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
  g_posted.push_back({h, m, w, l});
  return true;
}
plat::LRESULT FakeSend(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
  g_sent.push_back({h, m, w, l});
  return 42;
}

}  // namespace

// Without the window layer a post fails and a send answers 0; with its
// hooks installed both reach them, from any thread, until they are removed.
TEST(MessageHooks, PostAndSendReachTheInstalledHooksOnly) {
  // An invented handle that is only passed along and compared.
  const auto window = reinterpret_cast<plat::HWND>(std::uintptr_t{0x1000});
  g_posted.clear();
  g_sent.clear();
  EXPECT_FALSE(plat::PostToWindow(window, plat::WM_APP, 1, 2));
  EXPECT_EQ(plat::SendToWindow(window, plat::WM_APP, 1, 2), 0);

  plat::SetMessageHooks(&FakePost, &FakeSend);
  EXPECT_TRUE(plat::PostToWindow(window, plat::WM_APP + 1, 3, 4));
  // The 42 proves that the hook's own result comes back. Joining before g_sent is read makes a
  // lock unnecessary.
  std::thread([&] { EXPECT_EQ(plat::SendToWindow(window, plat::WM_APP + 2, 5, 6), 42); }).join();
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0].hwnd, window);
  EXPECT_EQ(g_posted[0].msg, plat::WM_APP + 1);
  EXPECT_EQ(g_posted[0].w, 3u);
  EXPECT_EQ(g_posted[0].l, 4);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].msg, plat::WM_APP + 2);

  plat::SetMessageHooks(nullptr, nullptr);
  EXPECT_FALSE(plat::PostToWindow(window, plat::WM_APP, 0, 0));
  EXPECT_EQ(plat::SendToWindow(window, plat::WM_APP, 0, 0), 0);
  // Sizes still at 1 show that the removed hooks were not called again.
  EXPECT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_sent.size(), 1u);
}
