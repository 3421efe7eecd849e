#pragma once
// An animation drawn from one strip bitmap cut into equal frames (row by
// row). A timer of the owner window advances the frame and draws it into
// up to ten rectangles of the owner at once. The timer id is the object's
// own address, so every animation of a window has its own: the owner's
// timer handler passes every timer id on, and an animation ignores ids
// other than its own.
#include <array>
#include <cstdint>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"

class CAnimeBitmap {
 public:
  static constexpr int kSlots = 10;

  CAnimeBitmap();
  ~CAnimeBitmap();
  CAnimeBitmap(const CAnimeBitmap&) = delete;
  CAnimeBitmap& operator=(const CAnimeBitmap&) = delete;

  // The number of frames (non-zero) on success; 0 when the bitmap does not
  // exist or holds no whole frame of the cell's size.
  int Load(int bitmapId, plat::RECT cell, plat::Window* owner, plat::UINT intervalMs);
  // Back to before the first frame, and the owner's timer started.
  void Start();
  void Stop();
  // The first free slot for the rectangle (owner's client coordinates);
  // -1 when all ten are used.
  int AddSlot(plat::RECT rc);
  // Only a slot in use changes.
  void SetSlotRect(int index, plat::RECT rc);
  void RemoveSlot(int index);
  // One frame on; ignored unless the id is this animation's.
  void OnTimer(plat::UINT_PTR id);

  plat::UINT_PTR GetTimerId() const { return m_nTimerId; }
  int GetFrameIndex() const { return m_nFrame; }
  int GetFrameCount() const { return m_nFrames; }
  bool IsSlotUsed(int index) const;
  plat::RECT GetSlotRect(int index) const;
  // The strip's rectangle of a frame.
  plat::RECT GetFrameRect(int index) const;

 private:
  plat::Window* m_pOwner = nullptr;
  plat::UINT_PTR m_nTimerId = 0;
  plat::UINT m_nInterval = 0;
  std::array<bool, kSlots> m_used{};
  std::array<plat::RECT, kSlots> m_slots{};
  int m_nFrame = -1;
  int m_nColumns = 0;
  int m_nRows = 0;
  int m_nFrames = 0;
  plat::RECT m_rcCell;
  plat::Bitmap m_bmStrip;
};
