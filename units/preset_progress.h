#pragma once
// The progress display of the tuner's preset upload: a small modeless
// dialog (resource 118) with a progress bar (1074) and a text (1073). The
// tuner model asks the document for one (CUnitDocument::CreatePresetProgress)
// and drives it; this base shows nothing, the window layer's dialog derives
// from it. Its texts are the program's own, in UTF-8, shown as written.
#include <string>

class CPresetProgress {
 public:
  static constexpr int kDialogId = 118;
  static constexpr int kProgressBarId = 1074;
  static constexpr int kTextId = 1073;

  virtual ~CPresetProgress() = default;
  // Creates the dialog with this text, sets the bar's range, shows it and
  // brings it to the top.
  virtual void Begin(const std::string& /*text*/, int /*low*/, int /*high*/) {}
  // Replaces the text.
  virtual void SetText(const std::string& /*text*/) {}
  // Advances the bar by one step.
  virtual void StepIt() {}
  // Destroys the dialog.
  virtual void End() {}
};
