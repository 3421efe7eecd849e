#pragma once
// One application object for the whole test program, and small helpers.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"

namespace uitest {

// A window that records the messages it gets and hands them to a hook.
class Probe : public plat::Window {
 public:
  struct Rec {
    plat::UINT msg;
    plat::WPARAM wp;
    plat::LPARAM lp;
  };
  std::vector<Rec> log;
  std::function<bool(plat::UINT, plat::WPARAM, plat::LPARAM, plat::LRESULT*)> hook;
  bool record = true;

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override {
    if (record) log.push_back({msg, wp, lp});
    plat::LRESULT r = 0;
    if (hook && hook(msg, wp, lp, &r)) return r;
    return DefWindowProc(msg, wp, lp);
  }
  int Count(plat::UINT msg) const {
    int n = 0;
    for (auto& r : log) n += r.msg == msg;
    return n;
  }
  const Rec* Last(plat::UINT msg) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->msg == msg) return &*it;
    return nullptr;
  }
  bool Popup(int x, int y, int w, int h, bool visible = true) {
    return CreateEx(0, "probe", plat::WS_POPUP | (visible ? plat::WS_VISIBLE : 0), x, y, w, h, nullptr);
  }
};

std::string OutPath(const std::string& name);

// While it lives, boxes, menus and dialogs that nobody answers are recorded
// instead of failing the test.
struct Unanswered {
  Unanswered();
  ~Unanswered();
  std::vector<std::string> seen;
};

// While it lives, timers fire only when the test clock is advanced.
struct ManualTimers {
  ManualTimers() { plat::test::SetManualTimers(true); }
  ~ManualTimers() { plat::test::SetManualTimers(false); }
};

// Clears a hook of the layer when the test ends.
struct ScopeExit {
  std::function<void()> fn;
  ~ScopeExit() {
    if (fn) fn();
  }
};

}  // namespace uitest
