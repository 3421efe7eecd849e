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
  using Ask = bool (*)(const SourceRow&);
  struct Kind {
    const char* what;
    Ask ask;
    std::vector<FunctionSlot> sources;
  };
  const Kind kinds[] = {
      {"disc unit", [](const SourceRow& r) { return r.discUnit; },
       {slot::kCd, slot::kMd, slot::kPcCd, slot::kHd, slot::kDvdChanger}},
      {"discs only played", [](const SourceRow& r) { return r.PlaysDiscsOnly(); },
       {slot::kCd, slot::kPcCd, slot::kDvdChanger}},
      {"removable discs", [](const SourceRow& r) { return r.removableDiscs; },
       {slot::kCd, slot::kMd, slot::kPcCd, slot::kDvdChanger}},
      {"search on the PC", [](const SourceRow& r) { return r.searchesOnPc; },
       {slot::kPcCd, slot::kAudioFile, slot::kMusicLibrary}},
      {"recording unit", [](const SourceRow& r) { return r.recordingUnit; }, {slot::kMd, slot::kHd}},
      {"file collection", [](const SourceRow& r) { return r.fileCollection; }, {slot::kAudioFile, slot::kMusicLibrary}},
      {"rows dragged", [](const SourceRow& r) { return r.panes.dragsRows; },
       {slot::kMd, slot::kTuner, slot::kAudioFile, slot::kHd, slot::kMusicLibrary, slot::kWebRadio}},
      {"gap column", [](const SourceRow& r) { return r.panes.gapColumn; },
       {slot::kMd, slot::kAudioFile, slot::kMusicLibrary}},
      {"disc changer", [](const SourceRow& r) { return r.discChanger; }, {slot::kCd, slot::kDvdChanger}},
      {"PC input", [](const SourceRow& r) { return r.pcInput; }, {slot::kPcCd, slot::kAudioFile}},
  };
  for (const Kind& k : kinds) {
    for (int n = 0; n <= SlotNumber(slot::kWebRadio); ++n) {
      const FunctionSlot s = SlotFromNumber(n);
      const bool listed = std::find(k.sources.begin(), k.sources.end(), s) != k.sources.end();
      EXPECT_EQ(k.ask(Facts(nullptr, s)), listed) << k.what << ": " << s;
    }
    // A type no source drives has none of the facts.
    EXPECT_FALSE(k.ask(Facts(nullptr, slot::kNone))) << k.what;
  }
}

}  // namespace
