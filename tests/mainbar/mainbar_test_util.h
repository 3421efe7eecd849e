#pragma once
// Small helpers of the main bar tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/core/docview.h"
#include "platform/ui/gdi.h"
#include "sim/profile.h"
#include "tests/common/seen_hint.h"
#include "tests/mainbar/mainbar_rig.h"
#include "units/update_hint.h"

namespace mbtest {

// Where screenshots and homes go (the test program's build folder).
std::string OutPath(const std::string& name);

inline std::string OutDir() { return TAVREL_TEST_OUT_DIR; }

inline sim::Profile Profile(const char* name) { return sim::Profile::Named(name); }

// Whether any pixel of the rectangle differs from the colour (text drawn).
inline bool HasInk(const plat::Bitmap& b, const plat::RECT& r, plat::COLORREF ground) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (b.GetPixel(x, y) != ground) return true;
  return false;
}

// A bar over the stereo of a profile (or of a named one), checked up.
inline std::unique_ptr<BarRig> MakeRig(const sim::Profile& profile, RigOptions options = {}) {
  auto rig = std::make_unique<BarRig>(profile, OutDir(), options);
  EXPECT_TRUE(rig->ok);
  return rig;
}
inline std::unique_ptr<BarRig> MakeRig(const char* profile, RigOptions options = {}) {
  return MakeRig(Profile(profile), options);
}

inline plat::POINT Centre(const plat::RECT& rc) { return plat::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// Broadcasts a hint through the rig's document.
inline void Hint(BarRig& rig, int category, HintCode code, int value = 0) {
  rig.doc->Broadcast(CUpdateHint(category, code, value));
}

// Records the hints of the document (to see the view's own broadcasts).
struct HintLog : plat::CView {
  void OnUpdate(plat::CView*, std::intptr_t, const plat::CObject* hint) override {
    if (auto* h = dynamic_cast<const CUpdateHint*>(hint)) hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1});
  }
  bool Has(int category, HintCode code, int value) const {
    for (const auto& h : hints)
      if (h == tavtest::SeenHint{category, code, value}) return true;
    return false;
  }
  std::vector<tavtest::SeenHint> hints;
};

}  // namespace mbtest
