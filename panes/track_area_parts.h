#pragma once
// What other subsystems add to a pane's track area, made through the part
// registry (app/part_registry.h, Provide<...>): the jacket-picture part of
// the clips subsystem and the PC music tree of the PC-audio subsystem. A
// factory nobody provides leaves the jacket place empty and the list mode
// without a tree; the defaults of CJacketPartApi behave as an absent part.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"

class CMediaBase;
class CUpdateHint;

// The jacket picture of a pane's track area.
class CJacketPartApi {
 public:
  virtual ~CJacketPartApi() = default;
  // The pane's rectangles (as the track area gets them).
  virtual void Layout(const plat::RECT* /*rects*/, int /*count*/) {}
  virtual void Paint(plat::Dc& /*dc*/) {}
  virtual void Redraw() {}
  // True when the part took the press.
  virtual bool OnClick(int /*x*/, int /*y*/) { return false; }
  // Its own context menu at a screen point.
  virtual void ShowMenu(int /*screenX*/, int /*screenY*/) {}
  virtual plat::RECT GetRect() const { return plat::RECT{}; }
  virtual void Rebind(FunctionSlot /*sourceType*/) {}
  virtual void SetItem(int /*item*/) {}
  // The tree's current level and record.
  virtual void SetTreeState(int /*level*/, int /*record*/) {}
  virtual void SetListMode(int /*mode*/) {}
  virtual void OnUpdate(const CUpdateHint& /*hint*/) {}
  virtual void SetPictureFile(const std::string& /*name*/) {}
};

// Makes the jacket part of one pane (the clips subsystem provides it).
class CJacketPartFactory {
 public:
  virtual ~CJacketPartFactory() = default;
  virtual std::unique_ptr<CJacketPartApi> NewJacketPart(FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                                                        plat::Dc* backBuffer) = 0;
};

// Makes the PC music tree of display mode 2 (the PC-audio subsystem
// provides it; a CMediaBase of its own).
class CPcmMediaFactory {
 public:
  virtual ~CPcmMediaFactory() = default;
  virtual std::unique_ptr<CMediaBase> NewPcmMedia(FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                                                  plat::Dc* backBuffer) = 0;
};
