#pragma once
// CUpdateHint: the one record through which a model tells the windows about
// a change. The sender fills category, code and the values its code uses,
// builds it on its stack and hands it to the document's update-all-views
// (CUnitDocument::Broadcast: no sender, hint number 1); every view gets it
// in OnUpdate, decides by the category whether it concerns it and reacts to
// the code. A receiver must not keep a pointer to the hint.
#include "platform/core/docview.h"

class CUpdateHint : public plat::CObject {
 public:
  CUpdateHint() = default;
  CUpdateHint(int category, int code, int value1 = 0, int value2 = 0, int value3 = 0, int value4 = 0)
      : m_nCategory(category), m_nCode(code), m_nValue1(value1), m_nValue2(value2), m_nValue3(value3),
        m_nValue4(value4) {}

  int m_nCategory = 0;  // which windows: 20 every window, else one source (hint::kCategory...)
  int m_nCode = 0;      // what changed; its meaning depends on the category
  int m_nSpare = 0;     // set by no sender
  int m_nValue1 = 0;    // the data of the code; a sender sets only those its code uses
  int m_nValue2 = 0;
  int m_nValue3 = 0;
  int m_nValue4 = 0;    // the seconds of the disc decks' time hints (code 5)
  int m_nSpare2 = 0;
  int m_nSpare3 = 0;
};

namespace hint {
// The hint number that goes with every CUpdateHint broadcast.
inline constexpr int kHintNumber = 1;

// Categories.
inline constexpr int kCategoryAll = 20;
inline constexpr int kCategoryCdChanger = 1;
inline constexpr int kCategoryDvdChanger = 2;
inline constexpr int kCategoryMdA = 3;
inline constexpr int kCategoryMdB = 4;
inline constexpr int kCategoryTuner = 6;
inline constexpr int kCategoryPcCd = 10;
inline constexpr int kCategoryAudioFiles = 11;
inline constexpr int kCategoryHdUnit = 13;
inline constexpr int kCategoryPcLibrary = 15;
inline constexpr int kCategoryMusicLibrary = 16;
inline constexpr int kCategoryWebRadio = 17;

// Codes of the main unit and the tuner.
inline constexpr int kFunctionChanged = 22;  // category 20; value 1 the new FunctionSlot
inline constexpr int kVolume = 27;           // category 20; value 1 the volume (signed byte)
inline constexpr int kBgmdMode = 43;         // category 20; value 1 the BGMD mode byte (signed)
inline constexpr int kLongOperation = 30;    // category 20; value 1: 1 at the start, 0 at the end
inline constexpr int kTunerStation = 23;     // category 6; value 1: 1 band changed, else 0
}  // namespace hint
