#pragma once
// The label exporter as the document sees it.
//
// The subsystem that provides it sits above app/ and registers it with the
// part registry (app/part_registry.h); without it the application and the
// document go on as for a unit that is not connected.
//
// User-interface thread only.
#include "units/title_mode.h"

class CDiscDatabase;
class CDiscDeck;

// The label exporter (CLabelExport).
class CLabelExportApi {
 public:
  virtual ~CLabelExportApi() = default;
  virtual int GetSelectedProgram() const = 0;
  virtual void SetSelectedProgram(int kind) = 0;
  virtual bool IsProgramInstalled(int kind) const = 0;
  // A record's titles to the chosen label program, which is started.
  virtual void ExportToLabelProgram(CDiscDatabase* database, TitleMode titleMode, int ignored, int record) {
    (void)database, (void)titleMode, (void)ignored, (void)record;
  }
  // The record as a CSV file, or as a text report (kind 1 the list, 2 the
  // table), saved where the user chooses: non-zero on success or cancel.
  virtual int ExportCsv(CDiscDatabase* database, TitleMode titleMode, int ignored, int record) {
    (void)database, (void)titleMode, (void)ignored, (void)record;
    return 0;
  }
  virtual int ExportTextReport(CDiscDatabase* database, TitleMode titleMode, int ignored, int record, int kind) {
    (void)database, (void)titleMode, (void)ignored, (void)record, (void)kind;
    return 0;
  }
  // The same three exports of an album of the hard-disk unit, read through
  // its deck.
  virtual void ExportHdToLabelProgram(CDiscDeck* deck, TitleMode titleMode, int album) {
    (void)deck, (void)titleMode, (void)album;
  }
  virtual int ExportHdCsv(CDiscDeck* deck, TitleMode titleMode, int album) {
    (void)deck, (void)titleMode, (void)album;
    return 0;
  }
  virtual int ExportHdTextReport(CDiscDeck* deck, TitleMode titleMode, int album, int kind) {
    (void)deck, (void)titleMode, (void)album, (void)kind;
    return 0;
  }
};
