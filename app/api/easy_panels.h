#pragma once
// The function panel of the easy main bar: the transport buttons of a disc
// source or the preset buttons of the tuner, drawn into the easy view under
// its title. The source windows' subsystem provides the panels through the
// part registry (Provide<CEasyPanelMakerApi>); without it the easy view
// leaves the panel's place empty and its keys do nothing.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "skin/key_hot_spot.h"
#include "units/source_type.h"

namespace plat {
class Dc;
class Window;
struct POINT;
struct MSG;
}  // namespace plat
class CUpdateHint;

class CEasyFuncPanelApi {
 public:
  virtual ~CEasyFuncPanelApi() = default;
  virtual void Draw(plat::Dc& dc) = 0;
  // A press in the view; true when it hit one of the panel's buttons.
  virtual bool OnClick(plat::POINT pt) = 0;
  virtual void OnUpdate(const CUpdateHint& hint) = 0;
  // Adds the panel's buttons to the view's hot-spot table from `first` (at
  // most `capacity` records in all); returns the next free index.
  virtual int AddNavigatorItems(KeyHotSpot* table, int first, int capacity, int group) = 0;
  // The state word of button i (CSkinButton bits: 0x4 disabled, 0x8000
  // absent).
  virtual std::uint32_t GetButtonState(int index) const = 0;
  // The tip of one of the panel's tools; false when the id is not its own.
  virtual bool GetToolText(unsigned id, std::string* out) const = 0;
  // The view's mouse messages, for the tips of the panel's buttons.
  virtual void RelayEvent(const plat::MSG& /*msg*/) {}
};

// Makes the panel of a source type for the view (null: no panel).
class CEasyPanelMakerApi {
 public:
  virtual ~CEasyPanelMakerApi() = default;
  virtual std::unique_ptr<CEasyFuncPanelApi> MakePanel(FunctionSlot sourceType, plat::Window* view) = 0;
};
