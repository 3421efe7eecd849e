// The button faces of the shared glyph atlas: each disabled face is its
// normal face at half contrast, so that a button the program disables looks
// disabled whatever colour its glyph has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ui/resources.h"
#include "res/art.h"

namespace {

using plat::COLORREF;

// How far a colour lies from the face's colour (its largest channel step).
int Distance(COLORREF c, COLORREF face) {
  return std::max({std::abs(plat::GetRValue(c) - plat::GetRValue(face)), std::abs(plat::GetGValue(c) - plat::GetGValue(face)),
                   std::abs(plat::GetBValue(c) - plat::GetBValue(face))});
}

TEST(GlyphAtlas, EveryDisabledFaceIsItsNormalFaceAtHalfContrast) {
  const plat::Bitmap atlas = plat::LoadBitmap(408);
  ASSERT_FALSE(atlas.IsNull());
  const struct {
    const char* name;
    int x, w, h;
  } cells[] = {
      {"REC (its red glyph)", 700, 37, 29},
      {"ADD", 586, 37, 29},
      {"SYNCHRO", 1173, 51, 18},
      {"the transport's Play", 0, 23, 16},
      {"the MD edit panel's Up", 337, 21, 18},
      {"glyph kind 2 (Stop)", 32, 16, 16},
  };
  for (const auto& c : cells) {
    int strong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) {
        const COLORREF normal = atlas.GetPixel(x, y);
        const COLORREF disabled = atlas.GetPixel(x, y + 3 * c.h);
        if (normal == res::art::kGround) {
          EXPECT_EQ(disabled, res::art::kGround) << c.name << " keeps its mask at " << x << "," << y;
          continue;
        }
        const int before = Distance(normal, res::art::kFace), after = Distance(disabled, res::art::kFace);
        EXPECT_LE(after, before / 2 + 1) << c.name << " at " << x - c.x << "," << y;
        if (before >= 16) ++strong;
      }
    EXPECT_GT(strong, 0) << c.name << " has a glyph or a bevel to dim";
  }
}

}  // namespace
