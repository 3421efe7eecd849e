#pragma once
// Two small dB value controls on the read-only skinned spin edit:
// CLevelCtrl steps a level shift from -12 dB to +12 dB in 2 dB steps and
// hands each step's level code (a signed byte) to its owner; CLevelCtrl2
// steps a threshold from -72 dB to 0 dB in 2 dB steps and only keeps it.
// A step asked for while the previous one still updates does nothing.
//
// User-interface thread only.
#include <functional>
#include <string>

#include "skin/spin_edit.h"

class CLevelCtrl : public CSpinEdit {
 public:
  static constexpr int kCount = 13;
  static constexpr int kZeroIndex = 6;
  // The text and the level code of an index 0..12.
  static const char* Text(int index);
  static signed char Code(int index) { return static_cast<signed char>((index - kZeroIndex) * 2); }

  explicit CLevelCtrl(std::function<void(int code)> onStep) : m_onStep(std::move(onStep)) {}

  // An index outside 0..12 is ignored; the owner is not told.
  void SetLevelIndex(int index);
  int GetLevelIndex() const { return m_nIndex; }
  void StepUp() override;
  void StepDown() override;

 private:
  void Step(int index);

  std::function<void(int)> m_onStep;
  int m_nIndex = kZeroIndex;
  bool m_bStepping = false;
};

class CLevelCtrl2 : public CSpinEdit {
 public:
  static constexpr int kLowest = -72;
  // "%2ddB": " 0dB", "-8dB", "-72dB".
  static std::string Text(int db);

  // A value above 0 or below -72 is ignored.
  void SetValue(int db);
  int GetValue() const { return m_nValue; }
  void StepUp() override;
  void StepDown() override;

 private:
  void Show(int db);

  int m_nValue = 0;
  bool m_bStepping = false;
};
