#pragma once
// The CD-information manager as the document sees it.
//
// The subsystem that provides it sits above app/ and registers it with the
// part registry (app/part_registry.h); without it the application and the
// document go on as for a unit that is not connected.
//
// User-interface thread only.
#include "units/cddb_service.h"

namespace plat {
class Window;
}

// The CD-information manager (CCddbManagerWnd): the service the decks use
// (units/cddb_service.h) and the window the document creates for it.
class CCddbManagerApi : public CCddbService {
 public:
  // Creates the manager's window: a visible child named "CDDB" of the main
  // window with an empty rectangle.
  virtual bool CreateHostWindow(plat::Window* mainWindow) = 0;
};
