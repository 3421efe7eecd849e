#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <vector>
#include <condition_variable>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/heap.h"
#include "platform/core/pump.h"
#include "platform/ui/testing.h"
#include "platform/ui/ui_private.h"

namespace plat {
namespace detail {

std::atomic<std::uint64_t> g_handled{0};
int g_handlerDepth = 0;

// RunOutsideHandlers: the tasks waiting for a turn outside every handler.
std::vector<std::function<void()>> g_outsideHandlers;

void RunTasksOutsideHandlers() {
  if (g_handlerDepth != 0 || g_outsideHandlers.empty()) return;
  // Taken as they stand: a task that asks for another gets it at the next
  // such turn. They count as no event, so a pump that waits for quiet is
  // not kept turning by a task that keeps asking again.
  std::vector<std::function<void()>> tasks;
  tasks.swap(g_outsideHandlers);
  ++g_handlerDepth;
  for (auto& task : tasks) task();
  --g_handlerDepth;
}

namespace {

const QEvent::Type kKickEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The main and modal loops wait for their next event without a bound: every
// post, quit and end of a modal loop wakes them, and timers wake them when
// due, so that an idle program is not woken for nothing.
constexpr std::chrono::milliseconds kWaitForEvent = std::chrono::milliseconds::max();

struct SendSync {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  LRESULT result = 0;
  void Finish(LRESULT r) {
    std::lock_guard<std::mutex> g(m);
    if (!done) {
      done = true;
      result = r;
    }
    cv.notify_all();
  }
};

// One entry of the user-interface thread's queue: a posted message, a
// message sent from another thread, or a task.
struct Item {
  HWND hwnd = nullptr;
  std::uint64_t serial = 0;
  UINT msg = 0;
  WPARAM wp = 0;
  LPARAM lp = 0;
  std::function<void()> fn;
  std::shared_ptr<SendSync> sync;
  ~Item() {
    if (sync) sync->Finish(0);  // never handled: release the sender
  }
  Item() = default;
  Item(Item&&) = default;
  Item& operator=(Item&&) = default;
};

struct ThreadTimer {
  UINT elapse = 0;
  std::function<void(UINT_PTR)> fn;
  int qtId = 0;
  std::uint64_t due = 0;
  std::uint64_t seq = 0;
};

class Dispatcher : public QObject {
 public:
  bool event(QEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
};

struct ModalFrame {
  bool done = false;
  int code = 0;
  const void* key = nullptr;
};

// Posting state, shared with other threads.
std::mutex g_postLock;
Dispatcher* g_dispatcher = nullptr;  // guarded by g_postLock for posting
std::thread::id g_uiThread;
// The queue (guarded by g_postLock). Messages sent from other threads go
// first, then posted messages and tasks in order, then paints.
std::deque<Item> g_sends, g_items, g_low;
bool g_kickPosted = false;

// User-interface thread only.
QApplication* g_qapp = nullptr;
bool g_ownsQApp = false;
Application* g_app = nullptr;
QTimer* g_wake = nullptr;
std::atomic<bool> g_quit{false};
int g_quitCode = 0;
std::vector<ModalFrame*> g_modal;
IdleHook g_idle;
PreTranslateHook g_pretranslate;
std::map<UINT_PTR, ThreadTimer> g_threadTimers;
UINT_PTR g_nextThreadTimer = 0x7F000001;
bool g_manualTimers = false;
std::uint64_t g_testNow = 0;
std::uint64_t g_timerSeq = 0;

void KickLocked() {
  // One kick event at a time; each handles one entry of the queue, so that
  // a pump turn handles one message as the program expects.
  if (!g_kickPosted && g_dispatcher && !(g_sends.empty() && g_items.empty() && g_low.empty())) {
    g_kickPosted = true;
    QCoreApplication::postEvent(g_dispatcher, new QEvent(kKickEvent));
  }
}

bool TakeOne(Item* out) {
  std::lock_guard<std::mutex> g(g_postLock);
  g_kickPosted = false;
  std::deque<Item>* q = !g_sends.empty() ? &g_sends : !g_items.empty() ? &g_items : !g_low.empty() ? &g_low : nullptr;
  if (q) {
    *out = std::move(q->front());
    q->pop_front();
  }
  KickLocked();
  return q != nullptr;
}

void RunItem(Item& it) {
  if (it.fn) {
    auto fn = std::move(it.fn);
    fn();
    return;
  }
  auto st = StateOf(it.hwnd);
  const bool alive = st && st->serial == it.serial;
  if (it.sync) {
    LRESULT r = alive ? Dispatch(it.hwnd, it.msg, it.wp, it.lp) : 0;
    auto sync = std::move(it.sync);
    sync->Finish(r);
    return;
  }
  if (!alive) return;  // the window is gone
  MSG m;
  m.hwnd = it.hwnd;
  m.message = it.msg;
  m.wParam = it.wp;
  m.lParam = it.lp;
  m.time = GetTickCount();
  GetCursorPos(&m.pt);
  DispatchQueued(&m);
}

bool Dispatcher::event(QEvent* e) {
  if (e->type() == kKickEvent) {
    Item it;
    if (TakeOne(&it)) {
      HandlerScope scope;
      RunItem(it);
    }
    return true;
  }
  return QObject::event(e);
}

void Dispatcher::timerEvent(QTimerEvent* e) {
  HandlerScope scope;
  for (auto& [id, t] : g_threadTimers) {
    if (t.qtId == e->timerId()) {
      auto fn = t.fn;  // the callback may kill its own timer
      UINT_PTR tid = id;
      if (fn) fn(tid);
      return;
    }
  }
  killTimer(e->timerId());
}

void ApplyDefaultFonts() {
  // The program names "Arial"; the installed metric-compatible family and
  // the Japanese face for double-byte texts stand in for it.
  QFont::insertSubstitutions("Arial", {"Liberation Sans", "IPAPGothic"});
}

int RunLoop(ModalFrame* frame) {
  long count = 0;
  bool idle = true;
  while (!g_quit.load() && !(frame && frame->done)) {
    std::uint64_t before = g_handled.load();
    if (idle && g_idle) {
      IdleHook hook = g_idle;
      if (!hook(count++)) idle = false;
      PumpTurn(std::chrono::milliseconds(0));
    } else {
      PumpTurn(kWaitForEvent);
    }
    if (g_handled.load() != before) {
      idle = true;
      count = 0;
    }
  }
  return frame ? frame->code : g_quitCode;
}

void WakeUi() {
  std::lock_guard<std::mutex> g(g_postLock);
  if (g_dispatcher) {
    if (auto* d = QAbstractEventDispatcher::instance(g_dispatcher->thread())) d->wakeUp();
  }
}

void AdvanceCoreClock(std::uint64_t deltaMs) {
  Clock& c = CurrentClock();
  if (c.IsManual() && deltaMs > 0) c.AdvanceTo(c.NowMs() + deltaMs);
}

}  // namespace

bool IsOffscreen() {
  return QGuiApplication::platformName() == QLatin1String("offscreen") ||
         QGuiApplication::platformName() == QLatin1String("minimal");
}

bool PumpTurn(std::chrono::milliseconds maxWait) {
  if (!g_qapp) {
    if (maxWait.count() > 0) std::this_thread::sleep_for(std::min(maxWait, std::chrono::milliseconds(250)));
    return !g_quit.load();
  }
  std::uint64_t before = g_handled.load();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (g_handlerDepth == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  RunTasksOutsideHandlers();
  if (g_handled.load() == before && maxWait.count() > 0 && !g_quit.load() &&
      !(!g_modal.empty() && g_modal.back()->done)) {
    // Idle: what the work just done freed goes back to the system, now
    // that its window is painted.
    plat::GiveBackFreePagesAfterWork();
    const bool bounded = maxWait != kWaitForEvent;
    if (bounded) g_wake->start(static_cast<int>(maxWait.count()));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (bounded) g_wake->stop();
    RunTasksOutsideHandlers();
  }
  return !g_quit.load();
}

void PostInternal(std::function<void()> fn, bool lowPriority) {
  std::lock_guard<std::mutex> g(g_postLock);
  if (!g_dispatcher) return;
  Item it;
  it.fn = std::move(fn);
  (lowPriority ? g_low : g_items).push_back(std::move(it));
  KickLocked();
}

bool PostMessageImpl(HWND hwnd, std::uint64_t serial, UINT msg, WPARAM wp, LPARAM lp) {
  // g_postLock held by the caller.
  if (!g_dispatcher) return false;
  Item it;
  it.hwnd = hwnd;
  it.serial = serial;
  it.msg = msg;
  it.wp = wp;
  it.lp = lp;
  g_items.push_back(std::move(it));
  KickLocked();
  return true;
}

bool MessagesWaiting() {
  std::lock_guard<std::mutex> g(g_postLock);
  return !g_sends.empty() || !g_items.empty();
}

bool QueueEmpty() {
  std::lock_guard<std::mutex> g(g_postLock);
  return g_sends.empty() && g_items.empty() && g_low.empty();
}

bool ManualTimersOn() { return g_manualTimers; }

void ArmManualTimer(WindowState*, UINT_PTR, TimerRec& t) {
  t.due = g_testNow + std::max<UINT>(t.elapse, 1);
  t.seq = ++g_timerSeq;
}

// Registry lookups of window.cpp.
std::uint64_t SerialForPost(HWND hwnd);
std::vector<std::shared_ptr<WindowState>> AllWindows();
void SwitchWindowTimers(bool manual);

}  // namespace detail

using namespace detail;

Application::Application(int& argc, char** argv) {
  g_uiThread = std::this_thread::get_id();
  if (QApplication::instance()) {
    g_qapp = qobject_cast<QApplication*>(QApplication::instance());
  } else {
    g_qapp = new QApplication(argc, argv);
    g_ownsQApp = true;
  }
  QApplication::setQuitOnLastWindowClosed(false);
  ApplyDefaultFonts();
  g_app = this;
  g_quit = false;
  auto* d = new Dispatcher;
  g_wake = new QTimer(d);
  g_wake->setSingleShot(true);
  g_wake->setTimerType(Qt::PreciseTimer);
  {
    std::lock_guard<std::mutex> g(g_postLock);
    g_dispatcher = d;
  }
  SetPumpHook([](std::chrono::milliseconds w) { return PumpTurn(w); }, [] { WakeUi(); });
  SetMessageHooks(&PostMessage, &SendMessage);
}

Application::~Application() {
  SetMessageHooks(nullptr, nullptr);
  SetPumpHook(nullptr);
  ShutdownServices();
  DestroyAll();
  Dispatcher* d;
  {
    std::lock_guard<std::mutex> g(g_postLock);
    d = g_dispatcher;
    g_dispatcher = nullptr;
  }
  {
    std::deque<Item> a, b, c;  // released outside the lock (blocked senders get 0)
    {
      std::lock_guard<std::mutex> g(g_postLock);
      a.swap(g_sends);
      b.swap(g_items);
      c.swap(g_low);
      g_kickPosted = false;
    }
  }
  delete d;  // pending posts are dropped; blocked senders are released
  g_outsideHandlers.clear();
  g_wake = nullptr;
  g_threadTimers.clear();
  g_idle = nullptr;
  g_pretranslate = nullptr;
  if (g_ownsQApp) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete g_qapp;
  }
  g_qapp = nullptr;
  g_app = nullptr;
}

Application* Application::Instance() { return g_app; }

int Application::Run() {
  int code = RunLoop(nullptr);
  g_quit = false;  // the quit is consumed by the main loop
  // Windows destroyed as the loop ended would be deleted on its next turn:
  // delete them now, while what their destructors use is still there.
  detail::DeleteWindowsLeftPending();
  return code;
}

const char* Application::PlatformName() {
  static std::string name;
  name = QGuiApplication::platformName().toStdString();
  return name.c_str();
}

void RunOutsideHandlers(std::function<void()> fn) {
  if (fn) g_outsideHandlers.push_back(std::move(fn));
}

bool IsUiThread() { return g_qapp && std::this_thread::get_id() == g_uiThread; }

bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::uint64_t serial = SerialForPost(hwnd);
  if (!serial) return false;
  std::lock_guard<std::mutex> g(g_postLock);
  return PostMessageImpl(hwnd, serial, msg, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (IsUiThread()) {
    if (!StateOf(hwnd)) return 0;
    return Dispatch(hwnd, msg, wParam, lParam);
  }
  std::uint64_t serial = SerialForPost(hwnd);
  if (!serial) return 0;
  auto sync = std::make_shared<SendSync>();
  {
    std::lock_guard<std::mutex> g(g_postLock);
    if (!g_dispatcher) return 0;
    Item it;
    it.hwnd = hwnd;
    it.serial = serial;
    it.msg = msg;
    it.wp = wParam;
    it.lp = lParam;
    it.sync = sync;
    g_sends.push_back(std::move(it));
    KickLocked();
  }
  std::unique_lock<std::mutex> lk(sync->m);
  sync->cv.wait(lk, [&] { return sync->done; });
  return sync->result;
}

bool PumpOneMessage(std::chrono::milliseconds maxWait) {
  PumpTurn(maxWait);
  return IsKeyDown(VK_LBUTTON);
}

bool PumpWaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline || g_quit.load()) return done();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    PumpTurn(std::min(left + std::chrono::milliseconds(1), std::chrono::milliseconds(20)));
  }
  return true;
}

void PumpWait(std::chrono::milliseconds duration) {
  PumpWaitUntil([] { return false; }, duration);
}

void PumpPending() {
  // Bounded: a handler that posts to itself for ever does not hang us.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    std::uint64_t before = g_handled.load();
    PumpTurn(std::chrono::milliseconds(0));
    if (g_handled.load() == before && QueueEmpty()) break;
    if (std::chrono::steady_clock::now() > deadline) break;
  }
}

int RunModalLoop() { return RunModalLoopFor(nullptr); }

int RunModalLoopFor(const void* key) {
  ModalFrame f;
  f.key = key;
  g_modal.push_back(&f);
  RunLoop(&f);
  g_modal.erase(std::find(g_modal.begin(), g_modal.end(), &f));
  return f.done ? f.code : IDCANCEL;
}

bool EndModalLoop(int code) {
  for (auto it = g_modal.rbegin(); it != g_modal.rend(); ++it) {
    if (!(*it)->done) {
      (*it)->done = true;
      (*it)->code = code;
      WakeUi();
      return true;
    }
  }
  return false;
}

bool EndModalLoopFor(const void* key, int code) {
  for (auto it = g_modal.rbegin(); it != g_modal.rend(); ++it) {
    if ((*it)->key == key && key && !(*it)->done) {
      (*it)->done = true;
      (*it)->code = code;
      WakeUi();
      return true;
    }
  }
  return false;
}

bool IsModalLoopRunning(const void* key) {
  for (ModalFrame* f : g_modal)
    if (f->key == key && key && !f->done) return true;
  return false;
}

int ModalLoopDepth() { return static_cast<int>(g_modal.size()); }

void PostQuitMessage(int code) {
  g_quitCode = code;
  g_quit = true;
  WakeUi();
}

bool IsQuitting() { return g_quit.load(); }

void CloseForeignModals() {
  if (!IsUiThread()) return;
  // A menu first: it is a popup above any box.
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (!popup->close()) break;
  }
  // The boxes and choosers are Qt dialogs; the program's own dialogs are
  // not, and end through their own modal loops.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog != nullptr && dialog->isVisible() && dialog->isModal()) dialog->reject();
  }
}

bool ConsumeQuit() { return g_quit.exchange(false); }

void SetIdleHook(IdleHook hook) { g_idle = std::move(hook); }
void SetPreTranslateHook(PreTranslateHook hook) { g_pretranslate = std::move(hook); }

namespace detail {
bool RunPreTranslateHook(MSG* m) { return g_pretranslate && g_pretranslate(m); }
}  // namespace detail

bool PostTask(std::function<void()> fn) {
  std::lock_guard<std::mutex> g(g_postLock);
  if (!g_dispatcher) return false;
  Item it;
  it.fn = std::move(fn);
  g_items.push_back(std::move(it));
  KickLocked();
  return true;
}

UINT_PTR SetThreadTimer(UINT elapseMs, std::function<void(UINT_PTR)> fn) {
  if (!g_dispatcher) return 0;
  UINT_PTR id = g_nextThreadTimer++;
  ThreadTimer& t = g_threadTimers[id];
  t.elapse = std::max<UINT>(elapseMs, 10);
  t.fn = std::move(fn);
  if (g_manualTimers) {
    t.due = g_testNow + t.elapse;
    t.seq = ++g_timerSeq;
  } else {
    t.qtId = g_dispatcher->startTimer(static_cast<int>(t.elapse));
  }
  return id;
}

bool KillThreadTimer(UINT_PTR id) {
  auto it = g_threadTimers.find(id);
  if (it == g_threadTimers.end()) return false;
  if (it->second.qtId && g_dispatcher) g_dispatcher->killTimer(it->second.qtId);
  g_threadTimers.erase(it);
  return true;
}

// ------------------------------------------------------------ test clock
namespace test {

void SetManualTimers(bool on) {
  if (on == g_manualTimers) return;
  g_manualTimers = on;
  for (auto& [id, t] : g_threadTimers) {
    if (on) {
      if (t.qtId && g_dispatcher) g_dispatcher->killTimer(t.qtId);
      t.qtId = 0;
      t.due = g_testNow + t.elapse;
      t.seq = ++g_timerSeq;
    } else if (g_dispatcher) {
      t.qtId = g_dispatcher->startTimer(static_cast<int>(t.elapse));
    }
  }
  SwitchWindowTimers(on);
}

bool ManualTimers() { return g_manualTimers; }

int AdvanceTimers(unsigned ms) {
  const std::uint64_t target = g_testNow + ms;
  int fired = 0;
  for (;;) {
    // The earliest due timer, windows and thread alike.
    std::uint64_t bestDue = UINT64_MAX, bestSeq = UINT64_MAX;
    std::shared_ptr<WindowState> bestWin;
    UINT_PTR bestId = 0;
    bool isThread = false;
    for (auto& st : AllWindows()) {
      for (auto& [id, t] : st->timers) {
        if (t.due <= target && (t.due < bestDue || (t.due == bestDue && t.seq < bestSeq))) {
          bestDue = t.due; bestSeq = t.seq; bestWin = st; bestId = id; isThread = false;
        }
      }
    }
    for (auto& [id, t] : g_threadTimers) {
      if (t.due <= target && (t.due < bestDue || (t.due == bestDue && t.seq < bestSeq))) {
        bestDue = t.due; bestSeq = t.seq; bestWin = nullptr; bestId = id; isThread = true;
      }
    }
    if (bestDue == UINT64_MAX) break;
    AdvanceCoreClock(bestDue - g_testNow);
    g_testNow = bestDue;
    ++fired;
    if (isThread) {
      ThreadTimer& t = g_threadTimers[bestId];
      t.due += t.elapse;
      t.seq = ++g_timerSeq;
      auto fn = t.fn;
      HandlerScope scope;
      if (fn) fn(bestId);
    } else {
      TimerRec& t = bestWin->timers[bestId];
      t.due += std::max<UINT>(t.elapse, 1);
      t.seq = ++g_timerSeq;
      HandlerScope scope;
      OnWindowTimer(bestWin, bestId);
    }
    PumpPending();
  }
  AdvanceCoreClock(target - g_testNow);
  g_testNow = target;
  return fired;
}

}  // namespace test
}  // namespace plat
