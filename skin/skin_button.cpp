/*
 * Draws bitmap buttons whose faces for the different states lie one below the other in the source
 * image. A Place method picks the source and leaves the button hidden; Draw shows it, and from
 * then on a state change goes through ChangeState, which repaints at once. StateRow turns the
 * state bits into a source row, and CopyFace copies it with or without a mask. The atlas and its
 * mask are shared by the whole process and loaded on demand, while other images and the background
 * belong to the single button.
 */
#include "skin/skin_button.h"

#include "platform/ui/resources.h"

using namespace plat;

namespace {

Bitmap g_atlas;
Bitmap g_atlasMask;

// A memory device context with the bitmap selected.
Dc MemoryDcFor(const Dc& reference, const Bitmap& bitmap) {
  Dc mem = Dc::CreateCompatible(&reference);
  mem.SelectBitmap(bitmap);
  return mem;
}

}  // namespace

void SkinMaskedBlt(Dc& target, int x, int y, int w, int h, const Dc& face, int fx, int fy,
                   const Dc& mask, int mx, int my) {
  if (w <= 0 || h <= 0) return;
  // Nothing to do where nothing may be drawn (most of a partial repaint).
  if (!target.RectVisible(RECT{x, y, x + w, y + h})) return;
  // Twice the width, so that one bitmap holds both the picture being built and the inverted mask.
  Dc scratch = MemoryDcFor(target, Bitmap::Create(2 * w, h));
  // Left half: what lies under the face. Right half: the mask inverted.
  scratch.BitBlt(0, 0, w, h, &target, x, y, SRCCOPY);
  scratch.BitBlt(w, 0, w, h, &mask, mx, my, NOTSRCCOPY);
  // (ground ^ face) & ~mask ^ ground: the face where the mask is black.
  scratch.BitBlt(0, 0, w, h, &face, fx, fy, SRCINVERT);
  // Source and target are the same context, but the halves do not overlap. For ground 0F and face
  // 3C the XOR is 33. A black mask pixel keeps 33, and 33 ^ 0F is 3C, the face; a white one gives
  // 00, and 00 ^ 0F is the ground again.
  scratch.BitBlt(0, 0, w, h, &scratch, w, 0, SRCAND);
  scratch.BitBlt(0, 0, w, h, &target, x, y, SRCINVERT);
  // The target is written once, with the finished picture, so no half-built state shows on it.
  target.BitBlt(x, y, w, h, &scratch, 0, 0, SRCCOPY);
}

CSkinButton::CSkinButton() = default;

CSkinButton::~CSkinButton() {
  FreeBackground();
  FreeImages();
}

// Bitmaps already loaded are kept. One that is still null is tried again on the next call.
void CSkinButton::LoadSharedBitmaps() {
  if (g_atlas.IsNull()) g_atlas = LoadBitmap(kAtlasId);
  if (g_atlasMask.IsNull()) g_atlasMask = LoadBitmap(kAtlasMaskId);
}

// The getters return references to these two objects, so a reference kept across this call then
// refers to an empty bitmap.
void CSkinButton::FreeSharedBitmaps() {
  g_atlas = Bitmap();
  g_atlasMask = Bitmap();
}

// The atlas is the process's, freed by whoever loaded it last: whoever
// draws from it does not rely on another window having loaded it.
const Bitmap& CSkinButton::GetSharedAtlas() {
  LoadSharedBitmaps();
  return g_atlas;
}
const Bitmap& CSkinButton::GetSharedMask() {
  LoadSharedBitmaps();
  return g_atlasMask;
}

// The cell is the face of row 0; Draw moves down from it by whole cell heights for the other
// states. Kinds without an entry of their own start at 16 * kind: kind 20 covers x 320 to 336, and
// the wider kind 6 covers 96 to 128.
RECT CSkinButton::GetGlyphCell(int kind) {
  auto cell = [](int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; };
  switch (kind) {
    case 13: return cell(208, 0, 48, 16);
    case 38: return cell(608, 0, 32, 32);
    case 32: return cell(989, 0, 16, 16);
    case 44: return cell(1012, -1, 16, 16);
    case 45: return cell(1035, 0, 16, 16);
    case 46: return cell(1058, 0, 16, 16);
    case 47: return cell(1081, 0, 16, 16);
    case 48: return cell(1104, 0, 16, 16);
    case 49: return cell(1127, 0, 14, 14);
    case 50: return cell(1150, 0, 14, 14);
    default: break;
  }
  if (kind >= 5 && kind <= 11) return cell(16 * kind, 0, 32, 16);
  return cell(16 * kind, 0, 16, 16);
}

void CSkinButton::FreeImages() {
  // A bitmap handed in through PlaceWithBitmap is not deleted, just let go.
  if (m_bOwnImage) m_bmImage.DeleteObject();
  m_bmImage = Bitmap();
  m_bmMask.DeleteObject();
  m_bmMask = Bitmap();
}

void CSkinButton::Place(RECT dest, RECT src, int imageId, int maskId) {
  // Must run before m_bOwnImage is set: it still needs to know whether the old image was the
  // button's own.
  FreeImages();
  m_bOwnImage = true;
  m_rcDest = dest;
  m_rcSrc = src;
  m_nImageId = imageId;
  if (imageId != kSharedAtlas) m_bmImage = LoadBitmap(imageId);
  if (maskId == kNoMask) m_bMasked = false;
  else if (imageId != kSharedAtlas) m_bmMask = LoadBitmap(maskId);
  // This also clears the kBackground bit, so SetBackground has to be called after placing, not
  // before.
  m_dwState = kHidden;
}

void CSkinButton::PlaceGlyph(int kind, RECT dest) {
  Place(dest, GetGlyphCell(kind), kSharedAtlas, kNoMask);
}

void CSkinButton::PlaceWithBitmap(RECT dest, RECT src, const Bitmap& bitmap) {
  FreeImages();
  m_rcDest = dest;
  m_rcSrc = src;
  m_nImageId = 0;
  m_bmImage = bitmap;
  m_bOwnImage = false;
  m_bMasked = false;
  m_dwState = kHidden;
}

// The order of the tests is the priority. Lit outranks disabled, so lit and disabled gives row 2;
// disabled outranks pressed alone, so those two give row 3; lit and pressed gives row 1 even when
// disabled.
int CSkinButton::StateRow() const {
  const bool lit = (m_dwState & kLit) != 0, pressed = (m_dwState & kPressed) != 0;
  if (lit && pressed) return 1;
  if (lit) return 2;
  if (m_dwState & kDisabled) return 3;
  if (pressed) return 1;
  return 0;
}

// The mask is read at the same coordinates as the face, so it needs the same arrangement of cells
// and state rows. A missing image draws nothing.
void CSkinButton::CopyFace(Dc& dc, RECT src, int x, int y, int w, int h) {
  const bool atlas = m_nImageId == kSharedAtlas;
  const Bitmap& image = atlas ? GetSharedAtlas() : m_bmImage;
  if (image.IsNull()) return;
  const Bitmap& mask = atlas ? GetSharedMask() : m_bmMask;
  Dc faceDc = MemoryDcFor(dc, image);
  if (m_bMasked && !mask.IsNull()) {
    Dc maskDc = MemoryDcFor(dc, mask);
    SkinMaskedBlt(dc, x, y, w, h, faceDc, src.left, src.top, maskDc, src.left, src.top);
  } else {
    dc.BitBlt(x, y, w, h, &faceDc, src.left, src.top, SRCCOPY);
  }
}

void CSkinButton::CopyBackground(Dc& dc) {
  Dc back = MemoryDcFor(dc, m_bmBack);
  dc.BitBlt(m_rcDest.left, m_rcDest.top, m_rcDest.Width(), m_rcDest.Height(), &back, m_rcBkSrc.left,
            m_rcBkSrc.top, SRCCOPY);
}

// The background goes first so that the transparent parts of a masked face do not show the
// previous state. Clearing kHidden here is what makes a placed button visible. The face is copied
// at the size of its source, not stretched to m_rcDest.
void CSkinButton::Draw(Dc& dc) {
  if ((m_dwState & kBackground) && !m_bmBack.IsNull()) CopyBackground(dc);
  m_dwState &= ~kHidden;
  RECT src = m_rcSrc;
  OffsetRect(&src, 0, StateRow() * src.Height());
  CopyFace(dc, src, m_rcDest.left, m_rcDest.top, src.Width(), src.Height());
}

// Takes the row and place from the caller and leaves the state bits alone. It reads the atlas
// whatever image the button was placed with; the size comes from rc.
void CSkinButton::DrawSharedRow(Dc& dc, int row, RECT rc) {
  RECT src = m_rcSrc;
  OffsetRect(&src, 0, row * src.Height());
  const Bitmap& atlas = GetSharedAtlas();
  if (atlas.IsNull()) return;
  Dc faceDc = MemoryDcFor(dc, atlas);
  if (m_bMasked && !GetSharedMask().IsNull()) {
    Dc maskDc = MemoryDcFor(dc, GetSharedMask());
    SkinMaskedBlt(dc, rc.left, rc.top, rc.Width(), rc.Height(), faceDc, src.left, src.top, maskDc,
                  src.left, src.top);
  } else {
    dc.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &faceDc, src.left, src.top, SRCCOPY);
  }
}

void CSkinButton::Hide(Dc& dc) {
  // A button already hidden is not wiped again, which would paint over whatever now stands there.
  // Without a background the pixels stay and only the state changes.
  if (!(m_dwState & kHidden) && (m_dwState & kBackground) && !m_bmBack.IsNull()) CopyBackground(dc);
  m_dwState |= kHidden;
}

void CSkinButton::SetBackground(Dc& dc, int bitmapId, RECT src, bool drawNow) {
  m_bmBack = LoadBitmap(bitmapId);
  m_dwState |= kBackground;
  // An all-zero rectangle means that the earlier source rectangle stays in use.
  if (!(src.left == 0 && src.top == 0 && src.right == 0 && src.bottom == 0)) m_rcBkSrc = src;
  if (drawNow && !(m_dwState & kHidden)) Draw(dc);
}

// The kBackground bit stays set, which is why Draw and Hide also test the bitmap itself.
void CSkinButton::FreeBackground() {
  m_bmBack.DeleteObject();
  m_bmBack = Bitmap();
}

// An unchanged state costs no drawing. A hidden button just remembers the new state and shows it
// at the next Draw.
void CSkinButton::ChangeState(Dc& dc, std::uint32_t newState) {
  if (newState == m_dwState) return;
  m_dwState = newState;
  if (!(m_dwState & kHidden)) Draw(dc);
}

void CSkinButton::Enable(Dc& dc) { ChangeState(dc, m_dwState & ~kDisabled); }
void CSkinButton::Disable(Dc& dc) { ChangeState(dc, m_dwState | kDisabled); }
void CSkinButton::LightOn(Dc& dc) { ChangeState(dc, m_dwState | kLit); }
void CSkinButton::LightOff(Dc& dc) { ChangeState(dc, m_dwState & ~kLit); }

int CSkinButton::SetPressed(Dc& dc, int pressed) {
  const std::uint32_t before = m_dwState;
  // pressed is read as a bit mask, not as a yes or no: pass kPressed or 0.
  ChangeState(dc, (m_dwState & ~kPressed) | (static_cast<std::uint32_t>(pressed) & kPressed));
  return before != m_dwState ? 1 : 0;
}

// Just the four bits in low are taken from state. kHidden and kBackground keep their values, so a
// button cannot be shown or hidden this way.
int CSkinButton::SetState(Dc& dc, std::uint32_t state) {
  const std::uint32_t low = kPressed | kLit | kDisabled | kCarried;
  const std::uint32_t before = m_dwState;
  ChangeState(dc, (m_dwState & ~low) | (state & low));
  return before != m_dwState ? 1 : 0;
}

bool CSkinButton::HitTest(POINT pt) const {
  if (m_dwState & (kDisabled | kHidden)) return false;
  return PtInRect(m_rcDest, pt);
}

// Unlike HitTest this also finds a disabled button.
bool CSkinButton::HitTestAny(POINT pt) const {
  if (m_dwState & kHidden) return false;
  return PtInRect(m_rcDest, pt);
}

// Moves the rectangle used for drawing and hit tests, nothing else: no repaint happens, and the
// background source rectangle stays where it was.
void CSkinButton::Offset(int dx, int dy) { OffsetRect(&m_rcDest, dx, dy); }

void CSkinButton::MoveTo(int x, int y) {
  OffsetRect(&m_rcDest, x - m_rcDest.left, y - m_rcDest.top);
}
