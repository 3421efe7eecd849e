#pragma once
// The MD editing subsystem's parts: the MD decks ask the user through the
// group registration choice dialog.
#include "units/md_services.h"

class CPartRegistry;

// What MD editing offers the MD decks: the group registration choice.
class CMdEditHost : public CMdDeckHost {
 public:
  int RunChoiceDlg(int flags) override;
};

// The program's one host of the MD decks.
CMdEditHost& MdEditHost();

void RegisterMdEditParts(CPartRegistry& registry);
