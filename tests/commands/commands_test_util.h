#pragma once
// Helpers of the command-set tests: a message pump for the test thread, a
// scripted unit on the far end of a pseudo-terminal (the COM port), the
// simulated stereo on one, and the link log.
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/program_messages.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/link_debug.h"
#include "platform/core/pump.h"
#include "sim/stereo.h"
#include "tests/common/pty_peer.h"
#include "tests/common/test_util.h"

namespace cmdtest {

using tavtest::Bytes;
using tavtest::UnitFrame;
using tavtest::WaitUntil;

// The test thread's message pump: window messages are handlers posted to
// it; each turn dispatches at most one, then runs the turn script (if any).
class TestPump {
 public:
  TestPump() {
    plat::SetPumpHook([this](std::chrono::milliseconds maxWait) { return Turn(maxWait); });
  }
  ~TestPump() { plat::SetPumpHook(nullptr); }
  TestPump(const TestPump&) = delete;
  TestPump& operator=(const TestPump&) = delete;

  void Post(std::function<void()> handler) { m_queue.push_back(std::move(handler)); }
  // Runs at the end of every turn (not re-entered by nested turns).
  void SetTurnScript(std::function<void()> script) { m_script = std::move(script); }

  int Turns() const { return m_turns; }
  int Dispatched() const { return m_dispatched; }
  int MostInOneTurn() const { return m_most; }
  std::size_t Pending() const { return m_queue.size(); }

 private:
  bool Turn(std::chrono::milliseconds maxWait) {
    ++m_turns;
    int dispatched = 0;
    if (!m_queue.empty()) {
      auto handler = std::move(m_queue.front());
      m_queue.pop_front();
      ++m_dispatched;
      ++dispatched;
      handler();
    } else if (maxWait.count() > 0) {  // nothing to do: sleep the turn out (at most 1 ms)
      std::this_thread::sleep_for(std::min(maxWait, std::chrono::milliseconds(1)));
    }
    m_most = std::max(m_most, dispatched);
    if (m_script && !m_inScript) {
      m_inScript = true;
      m_script();
      m_inScript = false;
    }
    return true;
  }

  std::deque<std::function<void()>> m_queue;
  std::function<void()> m_script;
  bool m_inScript = false;
  int m_turns = 0;
  int m_dispatched = 0;
  int m_most = 0;
};

// A PC-to-unit frame [N][00][60][address][opcode][parameters].
inline Bytes PcFrame(const Bytes& body) {
  Bytes f{static_cast<std::uint8_t>(2 + body.size()), 0x00, 0x60};
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

// The far end of COM1: a pseudo-terminal whose peer thread collects the
// frames the PC writes and answers each through a script.
class ScriptedPeer {
 public:
  // Gets each request as its whole frame [N][00][60][address][opcode]
  // [parameters]; returns the unit frames to answer with.
  using Script = std::function<std::vector<Bytes>(const Bytes& frame)>;

  ScriptedPeer() = default;
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  bool ok() const { return m_pty.ok(); }
  void SetScript(Script s) {
    std::lock_guard<std::mutex> g(m_lock);
    m_script = std::move(s);
  }
  std::vector<Bytes> Requests() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_requests;
  }
  std::size_t RequestCount() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_requests.size();
  }
  void Send(const Bytes& frame) { m_pty.Write(frame); }
  // Every frame the PC wrote has been handled and every answer read.
  bool CaughtUp() { return m_pty.CaughtUp(); }

 private:
  void OnFrame(const Bytes& frame) {
    Script script;
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_requests.push_back(frame);
      script = m_script;
    }
    if (script)
      for (const Bytes& reply : script(frame)) m_pty.Write(reply);
  }

  std::mutex m_lock;
  Script m_script;
  std::vector<Bytes> m_requests;
  tavtest::PtyPeer m_pty{[this](const Bytes& frame) { OnFrame(frame); }};  // last: its thread uses the rest
};

// What the driver posts to the notify window.
class PostedEvents {
 public:
  struct Event {
    plat::UINT msg;
    plat::WPARAM wParam;
    plat::LPARAM lParam;
  };
  static plat::HWND Window() { return reinterpret_cast<plat::HWND>(static_cast<std::uintptr_t>(0x2000)); }

  void Attach(CCommDriver& d) {
    LinkMessageSink sink;
    sink.post = [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      std::lock_guard<std::mutex> g(m_lock);
      m_events.push_back({m, w, l});
      return true;
    };
    sink.send = [](plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) { return plat::LRESULT{0}; };
    d.SetMessageSink(sink);
    d.SetNotifyWnd(Window());
  }
  std::vector<Event> All() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_events;
  }
  // The device-event codes posted so far, in order.
  std::vector<unsigned> Codes() {
    std::vector<unsigned> out;
    for (const Event& e : All())
      if (e.msg == appmsg::kDeviceReport) out.push_back(static_cast<unsigned>(e.wParam));
    return out;
  }
  bool Has(unsigned code) {
    for (unsigned c : Codes())
      if (c == code) return true;
    return false;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_events.clear();
  }

 private:
  std::mutex m_lock;
  std::vector<Event> m_events;
};

// The link log the driver writes at debug level 1.
inline std::string LogText(const CCommDriver& driver) {
  const CLinkDebugDlg* dlg = driver.GetDebugDialog();
  if (dlg == nullptr || dlg->LogPath().empty()) return {};
  std::ifstream in(dlg->LogPath(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The simulated stereo on COM1 over a pseudo-terminal, with a connected
// driver (debug level 1: the link log is written).
class SimRig {
 public:
  explicit SimRig(const sim::Profile& profile) : stereo(profile), driver(1) {
    const std::string path = stereo.OpenPty();
    if (path.empty()) return;
    ::setenv("TAVREL_COM1", path.c_str(), 1);
    events.Attach(driver);
    connected = driver.Connect(1) == 0;
  }
  ~SimRig() { driver.Disconnect(); }

  // Turns the reports of the changers and MD decks on and routes them.
  void EnableReports(int mask = 0x55B) {
    CDeviceCommand(0x90, &driver).SendOnOff(1);
    CDeviceCommand(0xB0, &driver).SendOnOff(1);
    driver.SetEventMask(mask);
    driver.SetEventMode(1);
  }

  sim::Stereo stereo;
  CCommDriver driver;
  PostedEvents events;
  bool connected = false;
};

}  // namespace cmdtest
