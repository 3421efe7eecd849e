/*
 * Steps two dB fields within fixed ranges and shows each new value as text. In CLevelCtrl a step
 * runs through Step, which stores and shows the index before calling the owner, while
 * SetLevelIndex changes the same index silently. In CLevelCtrl2 the steps and SetValue all end in
 * Show.
 */
#include "skin/level_ctrl.h"

#include <cstdio>

namespace {

constexpr const char* kTexts[CLevelCtrl::kCount] = {
    " -12dB", " -10dB", " - 8dB", " - 6dB", " - 4dB", " - 2dB", "   0dB",
    " + 2dB", " + 4dB", " + 6dB", " + 8dB", " +10dB", " +12dB",
};

}  // namespace

const char* CLevelCtrl::Text(int index) { return index >= 0 && index < kCount ? kTexts[index] : ""; }

void CLevelCtrl::SetLevelIndex(int index) {
  if (index < 0 || index >= kCount) return;
  m_nIndex = index;
  if (IsWindow()) SetText(Text(index));
}

// The flag stays set during m_onStep, so a StepUp made from inside the callback returns at once.
// Index 7 hands over (7 - 6) * 2 = 2.
void CLevelCtrl::Step(int index) {
  m_bStepping = true;
  m_nIndex = index;
  if (IsWindow()) SetText(Text(index));
  if (m_onStep) m_onStep(Code(index));
  m_bStepping = false;
}

void CLevelCtrl::StepUp() {
  if (m_bStepping || m_nIndex >= kCount - 1) return;
  Step(m_nIndex + 1);
}

void CLevelCtrl::StepDown() {
  if (m_bStepping || m_nIndex <= 0) return;
  Step(m_nIndex - 1);
}

std::string CLevelCtrl2::Text(int db) {
  char text[16];
  std::snprintf(text, sizeof text, "%2ddB", db);
  return text;
}

void CLevelCtrl2::Show(int db) {
  m_bStepping = true;
  m_nValue = db;
  if (IsWindow()) SetText(Text(db));
  m_bStepping = false;
}

void CLevelCtrl2::SetValue(int db) {
  if (db > 0 || db < kLowest) return;
  Show(db);
}

void CLevelCtrl2::StepUp() {
  if (m_bStepping || m_nValue >= 0) return;
  Show(m_nValue + 2);
}

void CLevelCtrl2::StepDown() {
  if (m_bStepping || m_nValue <= kLowest) return;
  Show(m_nValue - 2);
}
