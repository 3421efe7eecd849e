// tavrel_k704vt: the program.
//
//   tavrel_k704vt [--port N] [--nosplash]
//
// --port N     connect through COM1 to COM4 (1-4) or USB (10); stored as
//              the "Port" setting, which later runs use without the option
// --nosplash   no splash window at start
//
// Environment: TAVREL_COM1..4 the device of a COM port, TAVREL_HOME the
// folder of settings and data, TAVREL_TRACE=1 the debug trace on standard
// error, TAVREL_BOX_ANSWER=N answers every message box with button N (or
// the box's closing answer) and prints its text on standard error,
// TAVREL_CLOCK_SPEED=N runs the program's clock N times faster than real
// time (tests: the connection's fixed pauses pass quickly), TAVREL_CD_DRIVE
// the socket of an emulated CD-ROM drive (stereo-sim --cd-drive),
// TAVREL_SILENT_AUDIO=1 a silent output for the PC CD where the desktop has
// no sound output.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "program/main_frame.h"
#include "program/splash_wnd.h"
#include "program/startup.h"
#include "res/res.h"

namespace {

// The answer to a box from TAVREL_BOX_ANSWER: the number when the box has
// that button, else its closing answer.
int AnswerBox(const std::string& text, unsigned type, int wanted) {
  std::fprintf(stderr, "message box: %s\n", text.c_str());
  std::fflush(stderr);
  struct Set {
    unsigned type;
    int buttons[3];
    int close;
  };
  static const Set kSets[] = {
      {plat::MB_OK, {plat::IDOK, 0, 0}, plat::IDOK},
      {plat::MB_OKCANCEL, {plat::IDOK, plat::IDCANCEL, 0}, plat::IDCANCEL},
      {plat::MB_ABORTRETRYIGNORE, {plat::IDABORT, plat::IDRETRY, plat::IDIGNORE}, plat::IDABORT},
      {plat::MB_YESNO, {plat::IDYES, plat::IDNO, 0}, plat::IDNO},
      {plat::MB_RETRYCANCEL, {plat::IDRETRY, plat::IDCANCEL, 0}, plat::IDCANCEL},
  };
  for (const Set& s : kSets) {
    if ((type & 0xF) != s.type) continue;
    for (int b : s.buttons)
      if (b != 0 && b == wanted) return b;
    return s.close;
  }
  return plat::IDOK;
}

void Usage() {
  std::fputs("usage: tavrel_k704vt [--port N] [--nosplash]\n"
             "  --port N     1-4 for COM1-COM4 (device from TAVREL_COM<N>), 10 for USB\n"
             "  --nosplash   no splash window at start\n",
             stderr);
}

// SIGINT and SIGTERM ask the program to end as the unit's exit request does.
void WatchSignals(sigset_t set) {
  std::thread([set] {
    for (;;) {
      int sig = 0;
      if (sigwait(&set, &sig) != 0) return;
      plat::PostTask([] {
        // A box or menu left open would hold its caller, and the end, until
        // someone answers it.
        plat::CloseForeignModals();
        CQuendayApp* app = CQuendayApp::Get();
        if (app != nullptr && app->GetMainWnd() != nullptr)
          plat::PostMessage(app->GetMainWnd()->GetSafeHwnd(), appmsg::kExitRequest, 0, 0);
        else
          plat::PostQuitMessage(0);
      });
    }
  }).detach();
}

// A clock that a ticker thread moves `speed` milliseconds per real one.
class SpeedClock {
 public:
  explicit SpeedClock(int speed) : m_ticker([this, speed] {
    while (!m_stop.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      m_clock.Advance(static_cast<std::uint64_t>(speed));
    }
  }) {
    plat::SetClock(&m_clock);
  }
  ~SpeedClock() {
    plat::SetClock(nullptr);
    m_stop = true;
    m_ticker.join();
  }

 private:
  plat::FakeClock m_clock;
  std::atomic<bool> m_stop{false};
  std::thread m_ticker;
};

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  bool splash = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
      if (!((port >= 1 && port <= 4) || port == 10)) {
        Usage();
        return 2;
      }
    } else if (a == "--nosplash") {
      splash = false;
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      Usage();
      return 2;
    }
  }

  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  std::unique_ptr<SpeedClock> clock;
  if (const char* speed = std::getenv("TAVREL_CLOCK_SPEED"); speed != nullptr && std::atoi(speed) > 1)
    clock = std::make_unique<SpeedClock>(std::atoi(speed));
  plat::Application qapp(argc, argv);
  res::Install();
  WatchSignals(set);
  if (const char* answer = std::getenv("TAVREL_BOX_ANSWER"); answer != nullptr && *answer != '\0') {
    const int wanted = std::atoi(answer);
    plat::test::SetMessageBoxHook(
        [wanted](const std::string& text, const std::string&, unsigned type) { return AnswerBox(text, type, wanted); });
  }

  CQuendayMain app;
  // The subsystems linked into this program add their sources, windows and
  // services.
  RegisterProgramParts(app.Parts());
  bool started = false;
  {
    // The port given here goes to the file with start-up's own settings,
    // once, when start-up ends.
    plat::ProfileWriteHold profileHold;
    if (port != 0) {
      plat::SetRegistryKey("Zelmora Corporation", "Tavrel");
      plat::WriteProfileInt(appsec::kMainBar, "Port", port);
    }
    CSplashWnd::EnableSplash(splash);
    plat::SetIdleHook([&app](long count) { return app.OnIdle(count); });
    started = app.InitInstance() != 0;
  }
  int code = 0;
  if (started) {
    // The main loop ends when the main window is gone.
    code = qapp.Run();
  }
  plat::SetIdleHook(nullptr);
  const int exitCode = app.ExitInstance();
  return code != 0 ? code : exitCode;
}
