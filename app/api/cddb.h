#pragma once
// The CD-information manager as the document sees it.
//
// The subsystem that provides it sits above app/ and registers it with the
// part registry (app/part_registry.h); without it the application and the
// document go on as for a unit that is not connected.
//
// User-interface thread only.
#include <string>

#include "app/api/frames.h"
#include "units/cddb_service.h"

namespace plat {
class Window;
}
struct DiscRecord;

// The CD-information manager (CCddbManagerWnd): the service the decks use
// (units/cddb_service.h) and the window the document creates for it.
class CCddbManagerApi : public CCddbService {
 public:
  // Creates the manager's window: a visible child named "CDDB" of the main
  // window with an empty rectangle.
  virtual bool CreateHostWindow(plat::Window* mainWindow) = 0;
};

// The search result window (CDbResultDlg): the application keeps it as the
// frame of WindowKind::kSearchResult; CMainFrame::ShowDbResultDlg opens it
// on the first request and refills it on later ones.
class CDbResultApi : public CAppFrameApi {
 public:
  // Creates the modeless window for a first request and fills it; false
  // when the window could not be made.
  virtual bool OpenResults(plat::Window* owner, int media, int item, const std::string& keyword, int variant) = 0;
  // Runs a new request in the open window.
  virtual void ShowResults(int media, int item, const std::string& keyword, int variant) = 0;
  // The media code of the request shown (7: hard-disk results).
  virtual int GetMediaCode() const = 0;
};

// The main frame as the disc search sees it: the frame opens the search
// result window (CMainFrame::ShowDbResultDlg).
class CDbResultHostApi {
 public:
  virtual ~CDbResultHostApi() = default;
  // Opens the search result window on the first request and refills it on
  // later ones (media 7: hard-disk results).
  virtual void ShowDbResultDlg(int media, int item, const std::string& keyword, int variant) = 0;
};

// The disc property dialog (artist, URL and genre of a database record).
class CDiscPropertyApi {
 public:
  virtual ~CDiscPropertyApi() = default;
  // Runs the dialog modally on the record; kind 0 a disc or album, 1 a
  // disc's track, 2 a music file's track. IDOK when the user confirmed.
  virtual int Run(DiscRecord& record, plat::Window* parent, int kind) = 0;
};
