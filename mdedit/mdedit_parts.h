#pragma once
// The MD editing subsystem's parts: the MD decks ask the user through the
// group registration choice dialog.
#include "units/md_services.h"

class CPartRegistry;

// What MD editing offers the MD decks: the group registration choice and
// the clip store of erased tracks (through the clip editor, made hidden
// when it is not there yet).
class CMdEditHost : public CMdDeckHost {
 public:
  int RunChoiceDlg(int flags) override;
  void PrepareClipStore() override;
  void DeleteTrackClip(int sourceType, int discRecord, int track) override;
};

// The program's one host of the MD decks.
CMdEditHost& MdEditHost();

void RegisterMdEditParts(CPartRegistry& registry);
