#pragma once
// The MD editing subsystem's parts: the MD decks ask the user through the
// group registration choice dialog.
#include "units/md_services.h"

class CAppFrames;
class CAppObjects;
class CPartRegistry;

// What MD editing offers the MD decks: the group registration choice, the
// progress notices of group work and the clip store of erased tracks (through the clip editor, made hidden
// when it is not there yet), with the program's objects (the main window the
// question stands over) and frames (the clip editor) it is handed (null:
// none).
class CMdEditHost : public CMdDeckHost {
 public:
  CMdEditHost(CAppObjects* objects, CAppFrames* frames) : m_pObjects(objects), m_pFrames(frames) {}
  int RunChoiceDlg(int flags) override;
  void PrepareClipStore() override;
  void DeleteTrackClip(FunctionSlot sourceType, int discRecord, int track) override;
  // The progress of a group edit, read or title write, in the main frame's
  // status popup.
  void ShowNotice(const std::string& text) override;
  void HideNotice() override;

 private:
  CAppObjects* m_pObjects;
  CAppFrames* m_pFrames;
};

// Registers the edit dialogs; the MD decks the core makes get a host of
// the registry's application (kept by the registry).

void RegisterMdEditParts(CPartRegistry& registry);
