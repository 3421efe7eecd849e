#pragma once
// The window-less skinned button: a small record that knows where it lies in
// the owner's client area, where its faces lie in a skin bitmap and its
// state, and draws itself into the device context the owner hands it.
//
// A face strip is vertical: row 0 normal, 1 pressed (also lit and pressed),
// 2 lit, 3 disabled, each of the source rectangle's height. Glyph buttons
// share the glyph atlas (bitmap 408) and its mask (409).
#include <cstdint>

#include "platform/ui/gdi.h"

// The masked copy of the skin kit: the face where the mask is black, the
// target left as it was where the mask is white, w x h from (fx, fy) of the
// face and (mx, my) of the mask to (x, y) of the target, through one scratch
// bitmap and a single copy to the target.
void SkinMaskedBlt(plat::Dc& target, int x, int y, int w, int h, const plat::Dc& face, int fx,
                   int fy, const plat::Dc& mask, int mx, int my);

class CSkinButton {
 public:
  // State word bits.
  static constexpr std::uint32_t kPressed = 0x1;
  static constexpr std::uint32_t kLit = 0x2;
  static constexpr std::uint32_t kDisabled = 0x4;
  static constexpr std::uint32_t kCarried = 0x8;  // kept by SetState, no meaning of its own
  static constexpr std::uint32_t kBackground = 0x100;
  static constexpr std::uint32_t kHidden = 0x8000;

  static constexpr int kAtlasId = 408;
  static constexpr int kAtlasMaskId = 409;
  static constexpr int kSharedAtlas = -1;  // image id of the glyph atlas
  static constexpr int kNoMask = -1;

  CSkinButton();
  ~CSkinButton();
  CSkinButton(const CSkinButton&) = delete;
  CSkinButton& operator=(const CSkinButton&) = delete;

  // The glyph atlas and its mask, once for the whole program.
  static void LoadSharedBitmaps();
  static void FreeSharedBitmaps();
  static const plat::Bitmap& GetSharedAtlas();
  static const plat::Bitmap& GetSharedMask();
  // The atlas cell (row 0) of a glyph kind.
  static plat::RECT GetGlyphCell(int kind);

  // Placement: the button is hidden (state exactly kHidden) until its first
  // Draw. imageId kSharedAtlas takes the faces from the atlas; maskId
  // kNoMask draws without mask (for an atlas button any other id means the
  // atlas mask 409).
  void Place(plat::RECT dest, plat::RECT src, int imageId, int maskId);
  void PlaceGlyph(int kind, plat::RECT dest);
  // The faces come from a bitmap the caller keeps; no mask.
  void PlaceWithBitmap(plat::RECT dest, plat::RECT src, const plat::Bitmap& bitmap);

  // Draws the current state and shows the button.
  void Draw(plat::Dc& dc);
  // Draws row `row` of the strip from the atlas at rc; state unchanged.
  void DrawSharedRow(plat::Dc& dc, int row, plat::RECT rc);
  // Puts the kept background back (when there is one) and hides the button.
  void Hide(plat::Dc& dc);
  // Keeps bitmap `bitmapId` as the picture under the button; src all zero
  // keeps the previous background source.
  void SetBackground(plat::Dc& dc, int bitmapId, plat::RECT src, bool drawNow);
  void FreeBackground();

  // State changes redraw only when the state changed and the button shows.
  void Enable(plat::Dc& dc);
  void Disable(plat::Dc& dc);
  void LightOn(plat::Dc& dc);
  void LightOff(plat::Dc& dc);
  // 0 when nothing changed.
  int SetPressed(plat::Dc& dc, int pressed);
  // Replaces the bits 0x1, 0x2, 0x4 and 0x8; 0 when nothing changed.
  int SetState(plat::Dc& dc, std::uint32_t state);
  std::uint32_t GetState() const { return m_dwState; }
  bool IsHidden() const { return (m_dwState & kHidden) != 0; }

  // False for a disabled or hidden button.
  bool HitTest(plat::POINT pt) const;
  // False only for a hidden button.
  bool HitTestAny(plat::POINT pt) const;
  plat::RECT GetRect() const { return m_rcDest; }
  plat::RECT GetSourceRect() const { return m_rcSrc; }
  std::uint32_t GetValue() const { return m_dwValue; }
  void SetValue(std::uint32_t value) { m_dwValue = value; }
  void Offset(int dx, int dy);
  void MoveTo(int x, int y);

 private:
  // The face row the state word shows.
  int StateRow() const;
  void CopyFace(plat::Dc& dc, plat::RECT src, int x, int y, int w, int h);
  void CopyBackground(plat::Dc& dc);
  void ChangeState(plat::Dc& dc, std::uint32_t newState);
  void FreeImages();

  std::uint32_t m_dwState = 0;
  int m_nImageId = kSharedAtlas;
  std::uint32_t m_dwValue = 0;
  plat::RECT m_rcDest;
  plat::RECT m_rcSrc;
  plat::RECT m_rcBkSrc;
  plat::Bitmap m_bmImage;
  plat::Bitmap m_bmMask;
  plat::Bitmap m_bmBack;
  bool m_bMasked = true;
  bool m_bOwnImage = true;
};
