#pragma once
// The exports of a source's current disc or album that the disc pane's
// context menu (and its print button) call: the titles as a CSV file, as
// one of the two text reports, or handed to the chosen label program.
//
// The subsystem that provides it sits above app/ and registers it with the
// part registry (app/part_registry.h); a program without it has no exports.
// The exporter decides everything else: the file dialogs, the formats and
// the failure messages.
//
// User-interface thread only.
#include "units/source_type.h"
#include "units/title_mode.h"


class CDiscDeck;

class CDiscExportApi {
 public:
  enum What : int {
    kCsv = 0,           // "Save as CSV file..."
    kTextList = 1,      // "Save as text file (1)..."
    kTextTable = 2,     // "Save as text file (2)..."
    kLabelProgram = 3,  // the print button, or hint 120
  };
  virtual ~CDiscExportApi() = default;
  // `device` is the pane's source model, `sourceType` its source type (the
  // hard-disk unit's albums are read through the deck, every other source's
  // disc through its database record), `item` the disc or album shown and
  // `titleMode` the pane's title-column mode. The exporter's result: non-zero
  // when the file was saved or the user cancelled, 0 when nothing was saved
  // (the exporter has said why); the label program answers 1 (the exporter
  // shows its own failures).
  virtual int Export(CDiscDeck* device, FunctionSlot sourceType, int item, TitleMode titleMode, What what) = 0;
};
