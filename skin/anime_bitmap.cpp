/*
 * Plays a bitmap strip as an animation in several places of one window. Load cuts the strip into a
 * grid of cells, Start arms a timer on the owner, and each OnTimer steps the frame and stretches
 * it into the used slots. Load has to come first, because it sets the owner, the interval and the
 * timer id.
 */
#include "skin/anime_bitmap.h"

#include "platform/ui/resources.h"

using namespace plat;

CAnimeBitmap::CAnimeBitmap() = default;

CAnimeBitmap::~CAnimeBitmap() = default;

int CAnimeBitmap::Load(int bitmapId, RECT cell, Window* owner, UINT intervalMs) {
  // Strip and counts are reset before any check, so after a failed load OnTimer finds zero frames
  // and draws nothing.
  m_bmStrip = Bitmap();
  m_nFrames = m_nColumns = m_nRows = 0;
  if (!HasBitmap(bitmapId)) return 0;
  Bitmap strip = LoadBitmap(bitmapId);
  const int w = cell.Width(), h = cell.Height();
  if (strip.IsNull() || w <= 0 || h <= 0) return 0;
  // Integer division ignores partial cells: a 100 x 20 strip with 30 x 20 cells gives 3 columns
  // and 1 row.
  const int columns = strip.Width() / w, rows = strip.Height() / h;
  if (columns <= 0 || rows <= 0) return 0;
  m_bmStrip = strip;
  m_nColumns = columns;
  m_nRows = rows;
  m_nFrames = columns * rows;
  m_nFrame = -1;
  m_rcCell = cell;
  m_pOwner = owner;
  m_nInterval = intervalMs;
  m_nTimerId = reinterpret_cast<UINT_PTR>(this);
  m_used.fill(false);
  m_slots.fill(RECT{});
  return m_nFrames;
}

void CAnimeBitmap::Start() {
  if (!m_pOwner) return;
  m_nFrame = -1;
  SetTimer(m_pOwner, m_nTimerId, m_nInterval);
}

void CAnimeBitmap::Stop() {
  if (m_pOwner) KillTimer(m_pOwner, m_nTimerId);
}

int CAnimeBitmap::AddSlot(RECT rc) {
  for (int i = 0; i < kSlots; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (m_used[k]) continue;
    m_used[k] = true;
    m_slots[k] = rc;
    return i;
  }
  return -1;
}

void CAnimeBitmap::SetSlotRect(int index, RECT rc) {
  if (index < 0 || index >= kSlots || !m_used[static_cast<size_t>(index)]) return;
  m_slots[static_cast<size_t>(index)] = rc;
}

void CAnimeBitmap::RemoveSlot(int index) {
  if (index < 0 || index >= kSlots) return;
  m_used[static_cast<size_t>(index)] = false;
  m_slots[static_cast<size_t>(index)] = RECT{};
}

bool CAnimeBitmap::IsSlotUsed(int index) const {
  return index >= 0 && index < kSlots && m_used[static_cast<size_t>(index)];
}

RECT CAnimeBitmap::GetSlotRect(int index) const {
  if (index < 0 || index >= kSlots) return RECT{};
  return m_slots[static_cast<size_t>(index)];
}

RECT CAnimeBitmap::GetFrameRect(int index) const {
  RECT rc = m_rcCell;
  if (m_nColumns <= 0) return rc;
  // With 4 columns, frame 6 lies two cells to the right (6 % 4) and one down (6 / 4) from the
  // first cell.
  OffsetRect(&rc, m_rcCell.Width() * (index % m_nColumns), m_rcCell.Height() * (index / m_nColumns));
  return rc;
}

void CAnimeBitmap::OnTimer(UINT_PTR id) {
  if (id != m_nTimerId || m_nFrames <= 0) return;
  // Starting from -1, the first tick shows frame 0; after the last frame the remainder wraps to 0
  // again.
  m_nFrame = (m_nFrame + 1) % m_nFrames;
  HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  if (!owner) return;
  const RECT src = GetFrameRect(m_nFrame);
  Dc* dc = GetDC(owner);
  if (!dc) return;
  Dc mem = Dc::CreateCompatible(dc);
  mem.SelectBitmap(m_bmStrip);
  for (int i = 0; i < kSlots; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (!m_used[k]) continue;
    const RECT& d = m_slots[k];
    dc->StretchBlt(d.left, d.top, d.Width(), d.Height(), &mem, src.left, src.top, src.Width(),
                   src.Height(), SRCCOPY);
  }
  ReleaseDC(owner, dc);
}
