#pragma once
// The easy main bar's function panel from the source windows' panels: the
// disc transport with REC for a disc source, the tuner presets for the
// tuner. The panel draws straight into the view's paint context (the easy
// view keeps no back buffer) and takes the view's presses, hints and tool
// requests through CEasyFuncPanelApi.
#include <memory>

#include "app/api/easy_panels.h"

class CAppHost;

class CEasyPanelMaker : public CEasyPanelMakerApi {
 public:
  // host: the application the panels are handed.
  explicit CEasyPanelMaker(CAppHost* host) : m_pHost(host) {}
  std::unique_ptr<CEasyFuncPanelApi> MakePanel(FunctionSlot sourceType, plat::Window* view) override;

 private:
  CAppHost* m_pHost;
};
