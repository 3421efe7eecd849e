#pragma once
// The operations of the hard-disk unit the document and the main bar call.
//
// The subsystem that provides it sits above app/ and registers it with the
// part registry (app/part_registry.h); without it the application and the
// document go on as for a unit that is not connected.
//
// User-interface thread only.

// The hard-disk model derives from CDiscDeck and from this interface.
class CHdUnitApi {
 public:
  virtual ~CHdUnitApi() = default;
  // CHdManager::SwitchFunction through the hard-disk model.
  virtual bool SwitchFunction(int input) = 0;
  // Selects and plays an album (or play list) when it is on the unit.
  virtual int SelectAlbum(int /*album*/) { return 0; }
  // Prepares the unit for a source window (stops a recording unit).
  virtual int StopForEdit() { return 0; }
  // The remote mode of the hard-disk manager; 0 ends it.
  virtual int SetRemoteMode(int /*mode*/) { return 0; }
};
