// What kind of source a slot names, as the panes and windows ask it: each
// answer comes from the source's row.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/source_table.h"
#include "panes/source_part.h"
#include "units/source_type.h"

namespace {

// What a source is, as the windows ask it of the rows: every slot against the
// sources that have each kind.
TEST(SourceKinds, EachKindIsReadFromTheRows) {
  using Ask = bool (*)(CAppObjects*, FunctionSlot);
  struct Kind {
    const char* what;
    Ask ask;
    std::vector<FunctionSlot> sources;
  };
  const Kind kinds[] = {
      {"removable discs", HasRemovableDiscs, {slot::kCd, slot::kMd, slot::kPcCd, slot::kDvdChanger}},
      {"search on the PC", SearchesOnPc, {slot::kPcCd, slot::kAudioFile, slot::kMusicLibrary}},
      {"recording unit", IsRecordingUnit, {slot::kMd, slot::kHd}},
      {"file collection", IsFileCollection, {slot::kAudioFile, slot::kMusicLibrary}},
      {"rows dragged", DragsRows,
       {slot::kMd, slot::kTuner, slot::kAudioFile, slot::kHd, slot::kMusicLibrary, slot::kWebRadio}},
      {"gap column", HasGapColumn, {slot::kMd, slot::kAudioFile, slot::kMusicLibrary}},
      {"disc changer", IsDiscChanger, {slot::kCd, slot::kDvdChanger}},
      {"PC input", PlaysIntoPcInput, {slot::kPcCd, slot::kAudioFile}},
  };
  for (const Kind& k : kinds) {
    for (int n = 0; n <= SlotNumber(slot::kWebRadio); ++n) {
      const FunctionSlot s = SlotFromNumber(n);
      const bool listed = std::find(k.sources.begin(), k.sources.end(), s) != k.sources.end();
      EXPECT_EQ(k.ask(nullptr, s), listed) << k.what << ": " << s;
    }
    EXPECT_FALSE(k.ask(nullptr, slot::kNone)) << k.what;
  }
}

}  // namespace
