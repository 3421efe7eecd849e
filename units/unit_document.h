#pragma once
// CUnitDocument: what the unit models need of the program's one document.
//
// The document owns the models (it derives from this class); a model keeps
// a pointer to it to broadcast its CUpdateHints to every view and to reach
// the neighbours it acts on: the decks it stops when the function changes,
// the MD deck's input and dialog notices, the hard-disk unit's manager, the
// PC function, the application's current function, the main window and the
// services of the window layer (timers, the preset progress dialog, the
// wait cursor). Every hook does nothing here, as for a model that does not
// exist; the application's document fills them in.
//
// User-interface thread only.
#include <memory>

#include "platform/core/docview.h"
#include "platform/core/message.h"
#include "units/preset_progress.h"
#include "units/source_type.h"
#include "units/update_hint.h"

class CUnitTimers;

// The models of the document that the main unit acts on.
enum class DocModel {
  kCdChanger,
  kDvdChanger,
  kMdA,
  kMdB,
  kPcCd,
  kAudioFiles,
  kMusicLibrary,
  kWebRadio,
  kHdUnit,
};

class CUnitDocument : public plat::CDocument {
 public:
  CUnitDocument() = default;
  ~CUnitDocument() override;

  // The document's update-all-views for a model's hint: no sending view,
  // hint number 1.
  void Broadcast(const CUpdateHint& hint) { UpdateAllViews(nullptr, hint::kHintNumber, &hint); }

  // --- Models -----------------------------------------------------------
  // Whether the model exists.
  virtual bool HasModel(DocModel /*model*/) const { return false; }
  // Stops the model's playback (the deck interface's Stop); nothing when the
  // model does not exist.
  virtual void StopModel(DocModel /*model*/) {}
  // The music library's playback stop (CMusicLibDeck::StopPlayback).
  virtual void StopMusicLibraryPlayback(int /*arg*/) {}
  // Switches the PC function on or off (CPcFunction::Enable).
  virtual void EnablePcFunction(int /*on*/) {}
  // Tells the hard-disk unit's manager to switch to an input
  // (CHdManager::SwitchFunction).
  virtual void SwitchHdFunction(int /*input*/) {}
  // Selects an input on MD-A (CMdDeck::SelectInput).
  virtual void SelectMdInput(int /*input*/) {}
  // Tells MD-A that a dialog opened (1) or closed (0) (CMdDeck::NotifyDialog).
  virtual void NotifyMdDialog(int /*open*/) {}

  // --- Application --------------------------------------------------------
  // The application's current function (a FunctionSlot).
  virtual void SetAppFunction(FunctionSlot /*slot*/) {}
  virtual plat::HWND GetMainWindow() const { return nullptr; }
  // The window layer's SendMessage and PostMessage.
  virtual plat::LRESULT SendWindowMessage(plat::HWND /*hwnd*/, plat::UINT /*msg*/, plat::WPARAM /*w*/,
                                          plat::LPARAM /*l*/) {
    return 0;
  }
  virtual bool PostWindowMessage(plat::HWND /*hwnd*/, plat::UINT /*msg*/, plat::WPARAM /*w*/, plat::LPARAM /*l*/) {
    return false;
  }

  // --- Services of the window layer ----------------------------------------
  // One-shot timers on the user-interface thread; null: none.
  virtual CUnitTimers* GetTimers() { return nullptr; }
  // The tuner's preset progress dialog; the default shows nothing.
  virtual std::unique_ptr<CPresetProgress> CreatePresetProgress() { return std::make_unique<CPresetProgress>(); }
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
};
