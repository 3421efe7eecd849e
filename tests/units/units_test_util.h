#pragma once
// Helpers of the unit-model tests: a document that records what the models
// do to it (hints, stops, messages, timers, progress), the simulated stereo
// on a pseudo-terminal with a connected driver whose reports are collected
// and offered to the models like the main frame does, and a scripted unit
// for systems the simulator does not build.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "link/program_messages.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "platform/core/clock.h"
#include "sim/stereo.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/unit_document.h"
#include "units/unit_timer.h"
#include "tests/common/pty_peer.h"
#include "tests/common/stereo_watch.h"
#include "tests/common/test_util.h"
#include "units/update_hint.h"

namespace unittest {

using Bytes = std::vector<std::uint8_t>;

using tavtest::FastClock;
using tavtest::WaitUntil;

// A hint with all its values, and a view that records every hint.
struct FullHint {
  int category;
  HintCode code;
  int v1, v2, v3, v4;
  bool operator==(const FullHint&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const FullHint& h) {
  return os << "(" << h.category << ", " << hint::Number(h.code) << ", " << h.v1 << ", " << h.v2 << ", " << h.v3 << ", " << h.v4
            << ")";
}

class HintLog : public plat::CView {
 public:
  void OnUpdate(plat::CView*, std::intptr_t lHint, const plat::CObject* pHint) override {
    if (const auto* h = dynamic_cast<const CUpdateHint*>(pHint); h != nullptr && lHint == hint::kHintNumber)
      hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1, h->m_nValue2, h->m_nValue3, h->m_nValue4});
  }
  bool Has(const FullHint& h) const { return std::find(hints.begin(), hints.end(), h) != hints.end(); }
  bool Has(int category, HintCode code, int v1) const {
    return std::any_of(hints.begin(), hints.end(),
                       [&](const FullHint& h) { return h.category == category && h.code == code && h.v1 == v1; });
  }
  bool Has(int category, HintCode code, PlayState state) const { return Has(category, code, PlayStateByte(state)); }
  int Count(int category, HintCode code) const {
    return static_cast<int>(std::count_if(hints.begin(), hints.end(), [&](const FullHint& h) {
      return h.category == category && h.code == code;
    }));
  }
  // The first values of (category, code) hints in order.
  std::vector<int> Values(int category, HintCode code) const {
    std::vector<int> out;
    for (const FullHint& h : hints)
      if (h.category == category && h.code == code) out.push_back(h.v1);
    return out;
  }
  std::vector<FullHint> hints;
};

struct Hint {
  int category;
  HintCode code;
  int value;
  bool operator==(const Hint&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Hint& h) {
  return os << "(" << h.category << ", " << hint::Number(h.code) << ", " << h.value << ")";
}

// The progress dialog as a list of what happened to it.
class RecordingProgress : public CPresetProgress {
 public:
  explicit RecordingProgress(std::vector<std::string>* log) : m_log(log) {}
  void Begin(const std::string& text, int low, int high) override {
    m_log->push_back("begin " + text + " " + std::to_string(low) + ".." + std::to_string(high));
  }
  void StepIt() override { m_log->push_back("step"); }
  void End() override { m_log->push_back("end"); }

 private:
  std::vector<std::string>* m_log;
};

// A document with one view that records every hint, and hooks that record
// what the models ask of their neighbours.
class TestDocument : public CUnitDocument {
 public:
  struct Message {
    plat::HWND hwnd;
    plat::UINT msg;
    bool posted;
  };
  static plat::HWND MainWindow() { return reinterpret_cast<plat::HWND>(std::uintptr_t{0x1000}); }
  static plat::HWND TunerWindow() { return reinterpret_cast<plat::HWND>(std::uintptr_t{0x2000}); }

  TestDocument() { AddView(&m_view); }

  // Hints in the order the view got them.
  const std::vector<Hint>& Hints() const { return m_view.hints; }
  int CountOf(int category, HintCode code) const {
    return static_cast<int>(std::count_if(Hints().begin(), Hints().end(),
                                          [&](const Hint& h) { return h.category == category && h.code == code; }));
  }
  bool Has(const Hint& h) const { return std::find(Hints().begin(), Hints().end(), h) != Hints().end(); }
  void ClearRecords() {
    m_view.hints.clear();
    stops.clear();
    musicLibraryPlaybackStops = 0;
    pcFunction.clear();
    hdInputs.clear();
    mdInputs.clear();
    mdDialog.clear();
    appFunctions.clear();
    messages.clear();
    progress.clear();
  }

  bool HasModel(DocModel m) const override { return present.count(m) != 0; }
  void StopModel(DocModel m) override { stops.push_back(m); }
  void StopMusicLibraryPlayback(int) override { ++musicLibraryPlaybackStops; }
  void EnablePcFunction(int on) override { pcFunction.push_back(on); }
  void SwitchHdFunction(int input) override { hdInputs.push_back(input); }
  void SelectMdInput(int input) override { mdInputs.push_back(input); }
  void NotifyMdDialog(int open) override { mdDialog.push_back(open); }
  void SetAppFunction(FunctionSlot s) override { appFunctions.push_back(s); }
  plat::HWND GetMainWindow() const override { return MainWindow(); }
  plat::LRESULT SendWindowMessage(plat::HWND h, plat::UINT m, plat::WPARAM, plat::LPARAM) override {
    messages.push_back({h, m, false});
    return 0;
  }
  bool PostWindowMessage(plat::HWND h, plat::UINT m, plat::WPARAM, plat::LPARAM) override {
    messages.push_back({h, m, true});
    return true;
  }
  CUnitTimers* GetTimers() override { return &timers; }
  std::unique_ptr<CPresetProgress> CreatePresetProgress() override {
    return std::make_unique<RecordingProgress>(&progress);
  }
  void BeginWaitCursor() override { ++waitCursorDepth; }
  void EndWaitCursor() override { --waitCursorDepth; }

  int MessagesOf(plat::HWND h, plat::UINT msg, bool posted) const {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const Message& m) {
      return m.hwnd == h && m.msg == msg && m.posted == posted;
    }));
  }

  std::set<DocModel> present;
  std::vector<DocModel> stops;
  int musicLibraryPlaybackStops = 0;
  std::vector<int> pcFunction, hdInputs, mdInputs, mdDialog;
  std::vector<FunctionSlot> appFunctions;
  std::vector<Message> messages;
  std::vector<std::string> progress;
  CManualUnitTimers timers;
  int waitCursorDepth = 0;

 private:
  struct View : plat::CView {
    void OnUpdate(plat::CView*, std::intptr_t lHint, const plat::CObject* pHint) override {
      if (const auto* h = dynamic_cast<const CUpdateHint*>(pHint); h != nullptr && lHint == hint::kHintNumber)
        hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1});
    }
    std::vector<Hint> hints;
  } m_view;
};

// The reports a driver posts to the notify window, kept for the test thread.
class ReportQueue {
 public:
  struct Report {
    DeviceEventCode code;
    std::uint32_t param;
  };
  void Attach(CCommDriver& d) {
    LinkMessageSink sink;
    sink.post = [this](plat::HWND, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
      if (m == appmsg::kDeviceReport) {
        std::lock_guard<std::mutex> g(m_lock);
        m_reports.push_back({static_cast<DeviceEventCode>(w), static_cast<std::uint32_t>(l)});
      }
      return true;
    };
    sink.send = [](plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) { return plat::LRESULT{0}; };
    d.SetMessageSink(sink);
    d.SetNotifyWnd(reinterpret_cast<plat::HWND>(std::uintptr_t{0x3000}));
  }
  bool Take(Report* out) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_reports.empty()) return false;
    *out = m_reports.front();
    m_reports.pop_front();
    return true;
  }

 private:
  std::mutex m_lock;
  std::deque<Report> m_reports;
};

// The simulated stereo on COM1 (a pseudo-terminal) with a connected driver
// whose reports go to the models as the main frame routes them.
class SimRig {
 public:
  // probe: send the attention frames so that the answered units are known
  // (the main unit's identification needs them; the tuner does not).
  explicit SimRig(const sim::Profile& profile, bool probe = true) : stereo(profile) {
    stereo.SetTrace([this](const std::string& line) {
      std::lock_guard<std::mutex> g(m_traceLock);
      m_trace.push_back(line);
    });
    if (tavtest::PutOnCom1(stereo, watch).empty()) return;
    reports.Attach(driver);
    if (driver.Connect(1) != 0) return;
    if (probe && driver.ProbeUnits() != 0 && !profile.silent) return;
    driver.SetEventMask(0x55B);
    driver.SetEventMode(1);
    ok = true;
  }
  ~SimRig() {
    driver.Disconnect();
    // The stereo's thread traces until the stereo goes, after the trace.
    stereo.SetTrace(nullptr);
  }
  SimRig(const SimRig&) = delete;
  SimRig& operator=(const SimRig&) = delete;

  // Offers every collected report to the models (main unit first).
  void Route() {
    ReportQueue::Report r;
    while (reports.Take(&r)) {
      if (marker.Take(r.code, r.param)) continue;
      if (unit != nullptr && unit->OnDeviceEvent(r.code, r.param)) continue;
      if (tuner != nullptr) tuner->OnDeviceEvent(r.code, r.param);
    }
  }
  // Routes reports until pred() holds (bounded in real time).
  bool RouteUntil(const std::function<bool()>& pred, int realMs = tavtest::kPatienceMs) {
    return WaitUntil(
        [&] {
          Route();
          return pred();
        },
        realMs);
  }
  // Routes until the stereo and the models have nothing more to say to
  // each other (the reports in flight, the requests they cause, the
  // reports those cause).
  void Settle() { Drain([this] { Route(); }); }
  // The same with the caller's routing.
  void Drain(const std::function<void()>& route) {
    if (watch != nullptr) tavtest::Drain(stereo, driver, *watch, marker, route);
  }

  // The frames the stereo received, as upper-case hex ("rx" lines).
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> g(m_traceLock);
    std::vector<std::string> out;
    for (const std::string& l : m_trace) {
      const auto at = l.find(" rx ");
      if (at != std::string::npos) out.push_back(l.substr(at + 4));
    }
    return out;
  }
  bool ReceivedFrame(const std::string& hex) {
    return WaitUntil([&] {
      const auto rx = Received();
      return std::find(rx.begin(), rx.end(), hex) != rx.end();
    });
  }
  int CountReceived(const std::string& hexPrefix) {
    const auto rx = Received();
    return static_cast<int>(
        std::count_if(rx.begin(), rx.end(), [&](const std::string& f) { return f.rfind(hexPrefix, 0) == 0; }));
  }
  void ClearTrace() {
    std::lock_guard<std::mutex> g(m_traceLock);
    m_trace.clear();
  }

  sim::Stereo stereo;
  std::unique_ptr<tavtest::StereoWatch> watch;  // after the stereo: it goes first
  CCommDriver driver;
  ReportQueue reports;
  tavtest::ReportMarker marker;
  bool ok = false;
  CSystemUnit* unit = nullptr;
  CTuner* tuner = nullptr;

 private:
  std::mutex m_traceLock;
  std::vector<std::string> m_trace;
};

// A unit on the far end of COM1 that answers each request through a script:
// request [address][opcode][parameters] -> reply parameters under the reply
// opcode, from the address with the reply bit. No answer: no reply.
class ScriptedUnits {
 public:
  struct Answer {
    bool send = false;
    std::uint8_t opcode = 0;
    Bytes params;
  };
  using Script = std::function<Answer(const Bytes& request)>;

  explicit ScriptedUnits(Script script) : m_script(std::move(script)) {}
  ScriptedUnits(const ScriptedUnits&) = delete;
  ScriptedUnits& operator=(const ScriptedUnits&) = delete;

  bool ok() const { return m_pty.ok(); }
  std::vector<Bytes> Requests() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_requests;
  }

 private:
  void OnFrame(const Bytes& frame) {
    const Bytes request(frame.begin() + 3, frame.end());
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_requests.push_back(request);
    }
    const Answer a = m_script(request);
    if (!a.send) return;
    m_pty.Write(tavtest::UnitFrame(static_cast<std::uint8_t>(request[0] | 0x08), a.opcode, a.params));
  }

  Script m_script;
  std::mutex m_lock;
  std::vector<Bytes> m_requests;
  tavtest::PtyPeer m_pty{[this](const Bytes& frame) { OnFrame(frame); }};  // last: its thread uses the rest
};

// Marks units as having answered the attention frames (reply addresses).
inline void MarkAnswered(CCommDriver& driver, std::initializer_list<std::uint8_t> replyAddresses) {
  for (std::uint8_t a : replyAddresses) {
    const std::uint8_t packet[3] = {3, a, 0xF0};
    driver.DispatchReport(packet);
  }
}

inline Bytes Padded(const std::string& text, std::size_t n) {
  Bytes b(text.begin(), text.end());
  b.resize(n, 0);
  return b;
}

}  // namespace unittest
