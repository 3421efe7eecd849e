// A hint's payload: a sender's payload lands in the hint's values in the
// order its code gives them, a receiver reads it back by name (a slot as a
// slot), and a hint of another code gives no payload.
#include <gtest/gtest.h>

#include <array>

#include "units/hint_payloads.h"
#include "units/play_state.h"
#include "units/source_type.h"
#include "units/update_hint.h"

namespace {

std::array<int, 4> Values(const CUpdateHint& h) { return {h.m_nValue1, h.m_nValue2, h.m_nValue3, h.m_nValue4}; }

TEST(HintPayload, ASendersPayloadLandsInTheCodesValuesInOrder) {
  struct Case {
    const char* name;
    CUpdateHint hint;
    HintCode code;
    std::array<int, 4> values;
  };
  const Case cases[] = {
      {"track", CUpdateHint(3, hintdata::TrackChanged{.disc = 2, .track = 14}), HintCode::kCurrentTrack, {2, 14, 0, 0}},
      {"slot", CUpdateHint(20, hintdata::FunctionChanged{.slot = slot::kHd}), HintCode::kFunctionChanged,
       {SlotNumber(slot::kHd), 0, 0, 0}},
      {"no slot", CUpdateHint(20, hintdata::FunctionChanged{}), HintCode::kFunctionChanged, {255, 0, 0, 0}},
      {"slot second", CUpdateHint(11, hintdata::PlayingAnimation{.frames = 0xFFFF, .source = slot::kMusicLibrary, .flags = 6}),
       HintCode::kPlayingAnimation, {0xFFFF, SlotNumber(slot::kMusicLibrary), 6, 0}},
      {"bool", CUpdateHint(6, hintdata::TunerStation{.bandChanged = true}), HintCode::kTunerStation, {1, 0, 0, 0}},
      {"flags second", CUpdateHint(20, hintdata::TitleWriting{.writing = 1, .flags = 2}), HintCode::kTitleWriting, {1, 2, 0, 0}},
      {"three", CUpdateHint(20, hintdata::StructureChanged{.kind = 1, .scope = hintdata::StructureChanged::kWholeList, .row = -1}),
       HintCode::kStructureChanged, {1, 255, -1, 0}},
      {"source scope", CUpdateHint(20, hintdata::StructureChanged{.kind = 1, .scope = slot::kAudioFile, .row = 4}),
       HintCode::kStructureChanged, {1, SlotNumber(slot::kAudioFile), 4, 0}},
      {"play state", CUpdateHint(3, hintdata::UnitState{.state = PlayState::kRecordStandby}), HintCode::kUnitState,
       {22, 0, 0, 0}},
      {"item and record", CUpdateHint(11, hintdata::ItemChosen{.item = 7, .record = 7}), HintCode::kItemSelected,
       {7, 7, 0, 0}},
      {"three of a group row", CUpdateHint(3, hintdata::GroupRow{.action = hintdata::GroupRow::kToggled, .group = 5, .toggledByList = true}),
       HintCode::kGroupRow, {1, 5, 1, 0}},
      {"leaves forward", hintdata::FocusLeavingHint(20, true, true, 6), HintCode::kFocusLeavesForward, {1, 6, 0, 0}},
      {"leaves back", hintdata::FocusLeavingHint(20, false, false, 6), HintCode::kFocusLeavesBack, {0, 6, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.hint.m_nCode, c.code);
    EXPECT_EQ(Values(c.hint), c.values);
  }
  EXPECT_EQ(CUpdateHint(13, hintdata::ItemChosen{.item = 4}).m_nCategory, 13);
}

TEST(HintPayload, AReceiverReadsTheValuesByName) {
  const auto track = CUpdateHint(3, HintCode::kCurrentTrack, 2, 14).As<hintdata::TrackChanged>();
  ASSERT_TRUE(track.has_value());
  EXPECT_EQ(track->disc, 2);
  EXPECT_EQ(track->track, 14);

  const auto anim = CUpdateHint(11, HintCode::kPlayingAnimation, 40, SlotNumber(slot::kPcCd), 9)
                        .As<hintdata::PlayingAnimation>();
  ASSERT_TRUE(anim.has_value());
  EXPECT_EQ(anim->frames, 40);
  EXPECT_EQ(anim->source, slot::kPcCd);
  EXPECT_EQ(anim->flags, 9);

  // A number that names no function reads as no slot; any non-zero value is true.
  EXPECT_EQ(CUpdateHint(20, HintCode::kFunctionChanged, 300).As<hintdata::FunctionChanged>()->slot, slot::kNone);
  EXPECT_TRUE(CUpdateHint(20, HintCode::kPcRemote, 5).As<hintdata::PcRemote>()->starts);

  // A play state reads as the state its number names; a scope of 255 is
  // every list, any other the source whose list changed.
  EXPECT_EQ(CUpdateHint(1, HintCode::kUnitState, 19).As<hintdata::UnitState>()->state, PlayState::kTrayOpen);
  EXPECT_EQ(CUpdateHint(20, HintCode::kStructureChanged, 1, 255).As<hintdata::StructureChanged>()->scope,
            hintdata::StructureChanged::kWholeList);
  EXPECT_EQ(CUpdateHint(20, HintCode::kStructureChanged, 1, 10).As<hintdata::StructureChanged>()->scope, slot::kAudioFile);
  // Right and Left move across, Down and Up along the list.
  EXPECT_TRUE(hintdata::ArrowIsHorizontal(CUpdateHint(20, HintCode::kKeyNext, 1)));
  EXPECT_FALSE(hintdata::ArrowIsHorizontal(CUpdateHint(20, HintCode::kKeyPrevious, 0)));
  EXPECT_FALSE(hintdata::ArrowIsHorizontal(CUpdateHint(20, HintCode::kActivate, 1)));

  // What a payload sent, its receiver reads back whole; a title mode
  // crosses as its word, and a word that names no mode reads as none.
  const hintdata::SourceChanged sent{.source = slot::kMd, .titleColumnMode = listmode::kTitleOverFile};
  const CUpdateHint carried(20, sent);
  EXPECT_EQ(carried.m_nValue2, 0x100000);
  const auto got = carried.As<hintdata::SourceChanged>();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->source, sent.source);
  EXPECT_EQ(got->titleColumnMode, sent.titleColumnMode);
  EXPECT_EQ(CUpdateHint(20, HintCode::kSourceChanged, 0, 0x40000).As<hintdata::SourceChanged>()->titleColumnMode,
            listmode::kTitle);
  for (int word : {0, 3})
    EXPECT_EQ(CUpdateHint(20, HintCode::kSourceChanged, 0, word).As<hintdata::SourceChanged>()->titleColumnMode,
              std::nullopt) << word;
  EXPECT_EQ(CUpdateHint(20, hintdata::SourceChanged{.source = slot::kCd, .titleColumnMode = std::nullopt}).m_nValue2, 0) << "no mode is sent as 0";
}

TEST(HintPayload, AHintOfAnotherCodeGivesNoPayload) {
  EXPECT_FALSE(CUpdateHint(3, HintCode::kItemSelected, 2, 14).As<hintdata::TrackChanged>().has_value());
  EXPECT_FALSE(CUpdateHint().As<hintdata::ItemChosen>().has_value());
  // Two codes of one number in different families stay apart only by code.
  EXPECT_FALSE(CUpdateHint(20, hintdata::RowDoubleClick{.item = 1}).As<hintdata::ItemChosen>().has_value());
  EXPECT_TRUE(CUpdateHint(20, hintdata::RowDoubleClick{.item = 1}).As<hintdata::RowDoubleClick>().has_value());
}

}  // namespace
