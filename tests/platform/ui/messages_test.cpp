// Posting, sending, pumping, modal loops and deferred deletion.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/ui/retired.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using namespace std::chrono_literals;
using uitest::Probe;

namespace {

double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

}  // namespace

TEST(Messages, PostsFromEightThreadsArriveCompleteAndInOrderPerThread) {
  constexpr int kThreads = 8, kPerThread = 10000;
  Probe w;
  w.record = false;
  std::vector<int> next(kThreads, 0);
  int received = 0, outOfOrder = 0;
  w.hook = [&](UINT msg, WPARAM wp, LPARAM lp, LRESULT*) {
    if (msg != WM_APP) return false;
    int t = static_cast<int>(wp);
    if (static_cast<int>(lp) != next[t]) ++outOfOrder;
    next[t] = static_cast<int>(lp) + 1;
    ++received;
    return true;
  };
  ASSERT_TRUE(w.Popup(0, 0, 10, 10, false));
  std::vector<std::thread> threads;
  std::atomic<int> failedPosts{0};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        if (!PostMessage(&w, WM_APP, static_cast<WPARAM>(t), i)) ++failedPosts;
    });
  EXPECT_TRUE(PumpWaitUntil([&] { return received == kThreads * kPerThread; }, 60s));
  for (auto& th : threads) th.join();
  PumpPending();
  EXPECT_EQ(failedPosts.load(), 0);
  EXPECT_EQ(received, kThreads * kPerThread);
  EXPECT_EQ(outOfOrder, 0);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kPerThread);
}

TEST(Messages, SendFromWorkerBlocksUntilTheUiThreadHandlesIt) {
  Probe w;
  std::thread::id handledOn;
  w.hook = [&](UINT msg, WPARAM wp, LPARAM, LRESULT* r) {
    if (msg != WM_APP + 1) return false;
    handledOn = std::this_thread::get_id();
    *r = static_cast<LRESULT>(wp * 2);
    return true;
  };
  ASSERT_TRUE(w.Popup(0, 0, 10, 10, false));
  std::atomic<bool> returned{false};
  LRESULT result = 0;
  std::thread worker([&] {
    result = SendMessage(&w, WM_APP + 1, 21, 0);
    returned = true;
  });
  std::this_thread::sleep_for(100ms);  // the user-interface thread is not pumping
  EXPECT_FALSE(returned.load());
  EXPECT_EQ(w.Count(WM_APP + 1), 0);
  EXPECT_TRUE(PumpWaitUntil([&] { return returned.load(); }, 10s));
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(handledOn, std::this_thread::get_id());
  // On the user-interface thread a send runs at once.
  EXPECT_EQ(SendMessage(&w, WM_APP + 1, 5, 0), 10);
}

TEST(Messages, AnExceptionEndsOnlyItsOwnMessage) {
  // A handler that throws (a parser, the standard library) ends that
  // message, posted or sent; the program and the window go on.
  Probe w;
  int handled = 0;
  w.hook = [&](UINT msg, WPARAM wp, LPARAM, LRESULT* r) {
    if (msg != WM_APP + 7) return false;
    if (wp == 1) (void)std::string("200").substr(4);  // throws std::out_of_range
    if (wp == 2) throw 42;
    ++handled;
    *r = 5;
    return true;
  };
  ASSERT_TRUE(w.Popup(0, 0, 10, 10, false));
  EXPECT_EQ(SendMessage(&w, WM_APP + 7, 1, 0), 0);
  ASSERT_TRUE(PostMessage(&w, WM_APP + 7, 2, 0));
  ASSERT_TRUE(PostMessage(&w, WM_APP + 7, 0, 0));
  PumpPending();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(SendMessage(&w, WM_APP + 7, 0, 0), 5);
  EXPECT_TRUE(IsWindow(&w));
}

TEST(Messages, GoneWindowRefusesPostsAndDropsWhatWasQueued) {
  auto* w = new Probe;
  ASSERT_TRUE(w->Popup(0, 0, 10, 10, false));
  HWND h = w;
  EXPECT_TRUE(PostMessage(h, WM_APP + 2, 0, 0));
  int seen = 0;
  w->hook = [&](UINT msg, WPARAM, LPARAM, LRESULT*) { seen += msg == WM_APP + 2; return false; };
  w->DestroyWindow();
  delete w;
  PumpPending();
  EXPECT_EQ(seen, 0);
  EXPECT_FALSE(PostMessage(h, WM_APP + 2, 0, 0));
  EXPECT_EQ(SendMessage(h, WM_APP + 2, 0, 0), 0);
  std::atomic<LRESULT> fromWorker{-1};
  std::thread([&] { fromWorker = SendMessage(h, WM_APP + 2, 0, 0); }).join();
  EXPECT_EQ(fromWorker.load(), 0);
  EXPECT_FALSE(IsWindow(h));
}

TEST(Messages, PumpedWaitUsesFarLessProcessorTimeThanItLasts) {
  const double cpu0 = CpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  PumpWait(2000ms);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = CpuSeconds() - cpu0;
  EXPECT_GE(wall, 1.99);
  EXPECT_LT(cpu, 0.4) << "a pumped wait must not spin";
}

TEST(Messages, PumpOneMessageReturnsPromptlyWithTheButtonState) {
  Probe w;
  ASSERT_TRUE(w.Popup(10, 10, 50, 50));
  test::MouseDown(&w, 5, 5);
  EXPECT_TRUE(PumpOneMessage(0ms));
  test::MouseUp(&w, 5, 5);
  EXPECT_FALSE(PumpOneMessage(0ms));
}

// A window that deletes itself after destruction; logs what happens.
class SelfDeleting : public Probe {
 public:
  explicit SelfDeleting(std::vector<std::string>* events) : events_(events) { SetAutoDelete(true); }
  ~SelfDeleting() override { events_->push_back("deleted"); }

 private:
  std::vector<std::string>* events_;
};

TEST(Messages, WindowDestroyedInANestedPumpIsDeletedOnlyAfterItsHandlerReturns) {
  std::vector<std::string> events;
  auto* w = new SelfDeleting(&events);
  HWND h = w;
  w->hook = [&, w](UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg == WM_APP + 3) {
      events.push_back("handler begins");
      PostMessage(h, WM_CLOSE, 0, 0);
      // Pumps until the close destroyed the window under our feet.
      PumpWaitUntil([&] { return !IsWindow(h); }, 5s);
      events.push_back(IsWindow(h) ? "still a window" : "destroyed during handler");
      w->log.push_back({WM_NULL, 0, 0});  // the object is still ours to touch
      events.push_back("handler ends");
      return true;
    }
    if (msg == WM_DESTROY) events.push_back("WM_DESTROY");
    return false;
  };
  ASSERT_TRUE(w->Popup(0, 0, 10, 10, false));
  ASSERT_TRUE(PostMessage(h, WM_APP + 3, 0, 0));
  PumpPending();
  PumpPending();
  const std::vector<std::string> want = {"handler begins", "WM_DESTROY", "destroyed during handler",
                                         "handler ends", "deleted"};
  EXPECT_EQ(events, want);
  EXPECT_FALSE(PostMessage(h, WM_APP, 0, 0));
}

TEST(Messages, DestroyOutsideAHandlerDeletesOnTheNextTurn) {
  std::vector<std::string> events;
  auto* w = new SelfDeleting(&events);
  ASSERT_TRUE(w->Popup(0, 0, 10, 10, false));
  w->DestroyWindow();
  EXPECT_TRUE(events.empty());  // the caller may still hold the pointer here
  PumpPending();
  EXPECT_EQ(events, std::vector<std::string>{"deleted"});
}

// An object retired inside a handler (a pane replaced by a hint its own
// click sent) lives through that handler and through every nested pump the
// handler runs, and goes at the first turn outside every handler; one
// still busy waits for the turn after it is not.
TEST(Messages, RetiredObjectsGoOnlyOnATurnOutsideEveryHandler) {
  struct Part {
    std::vector<std::string>* events;
    ~Part() { events->push_back("deleted"); }
  };
  std::vector<std::string> events;
  bool busy = false;
  RetiredObjects<Part> retired([&](const Part&) { return busy; });
  Probe w;
  w.hook = [&](UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (msg != WM_APP + 5) return false;
    retired.Add(std::unique_ptr<Part>(new Part{&events}));
    PostMessage(&w, WM_APP + 6, 0, 0);
    PumpPending();  // a nested pump: still inside this handler
    events.push_back(retired.Count() == 1 ? "kept through the nested pump" : "gone in the nested pump");
    return true;
  };
  ASSERT_TRUE(w.Popup(0, 0, 10, 10, false));
  ASSERT_TRUE(PostMessage(&w, WM_APP + 5, 0, 0));
  PumpPending();
  EXPECT_EQ(events, (std::vector<std::string>{"kept through the nested pump", "deleted"}));
  // Busy: kept until a turn finds it idle.
  events.clear();
  busy = true;
  retired.Add(std::unique_ptr<Part>(new Part{&events}));
  PumpPending();
  EXPECT_TRUE(events.empty());
  busy = false;
  PumpPending();
  EXPECT_EQ(events, std::vector<std::string>{"deleted"});
}

TEST(Messages, DirectDeleteInsideAHandlerIsNotTouchedAfterwards) {
  auto* w = new Probe;
  HWND h = w;
  w->hook = [w](UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_APP + 4) return false;
    *r = 1;
    delete w;  // the object goes away in its own handler; nothing of it is used after
    return true;
  };
  ASSERT_TRUE(w->Popup(0, 0, 10, 10, false));
  EXPECT_EQ(SendMessage(h, WM_APP + 4, 0, 0), 1);
  EXPECT_FALSE(IsWindow(h));
}

TEST(Messages, ModalLoopEndsWithItsCodeAndRunsTheIdleHook) {
  long idleCalls = 0;
  SetIdleHook([&](long) {
    ++idleCalls;
    return false;
  });
  PostTask([] { EXPECT_EQ(ModalLoopDepth(), 1); });
  PostTask([] { EndModalLoop(IDRETRY); });
  EXPECT_EQ(RunModalLoop(), IDRETRY);
  EXPECT_EQ(ModalLoopDepth(), 0);
  EXPECT_GE(idleCalls, 1);
  SetIdleHook(nullptr);
  EXPECT_FALSE(EndModalLoop(1));
}

TEST(Messages, MainLoopRunsUntilQuitAndConsumesIt) {
  PostTask([] { PostQuitMessage(3); });
  EXPECT_EQ(Application::Instance()->Run(), 3);
  EXPECT_FALSE(IsQuitting());
  // A quit no loop saw is taken back once.
  PostQuitMessage(4);
  EXPECT_TRUE(ConsumeQuit());
  EXPECT_FALSE(IsQuitting());
  EXPECT_FALSE(ConsumeQuit());
}

TEST(Messages, WindowDestroyedAsTheMainLoopEndsIsDeletedBeforeRunReturns) {
  // The window goes in the same turn as the quit: no later turn deletes it.
  std::vector<std::string> events;
  auto* w = new SelfDeleting(&events);
  ASSERT_TRUE(w->Popup(0, 0, 10, 10, false));
  PostTask([&, w] {
    w->DestroyWindow();
    PostQuitMessage(0);
  });
  EXPECT_EQ(Application::Instance()->Run(), 0);
  EXPECT_EQ(events, std::vector<std::string>{"deleted"});
}

class Filter : public Probe {
 public:
  bool PreTranslateMessage(MSG* m) override {
    seen.push_back(m->message);
    return m->message == WM_APP + 6;
  }
  std::vector<UINT> seen;
};

TEST(Messages, PreTranslationSeesQueuedMessagesOfTheWindowAndItsChildren) {
  Filter parent;
  ASSERT_TRUE(parent.Popup(0, 0, 100, 100));
  Probe child;
  ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, &parent, 5));
  parent.seen.clear();
  PostMessage(&child, WM_APP + 5, 0, 0);
  PostMessage(&child, WM_APP + 6, 0, 0);  // eaten by the parent's filter
  SendMessage(&child, WM_APP + 7, 0, 0);  // sent: no pre-translation
  PumpPending();
  EXPECT_EQ(parent.seen, (std::vector<UINT>{WM_APP + 5, WM_APP + 6}));
  EXPECT_EQ(child.Count(WM_APP + 5), 1);
  EXPECT_EQ(child.Count(WM_APP + 6), 0);
  EXPECT_EQ(child.Count(WM_APP + 7), 1);
}
