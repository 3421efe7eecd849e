// The MD group-title codec over any pair of titles: parsing, every kind of
// edit, rebuilding and the capacity estimates.
#include <cstdint>
#include <string_view>

#include "units/grouptitlestate.h"

// Splits the input into two titles, loads them with track count, flag and capacities, and parses
// them before asking about or editing groups. All calls share one state, so later ones work on
// what earlier edits left. No result is compared: a run fails only by crashing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // Bytes 0-7 steer: track count, text-unit flag, edit, a, b, c, split.
  const int tracks = data[0];
  const bool flag = (data[1] & 1) != 0;
  const auto edit = static_cast<GroupEdit>(data[2] % 11);
  const int a = data[3], b = data[4], c = data[5] % 101;
  std::string_view rest(reinterpret_cast<const char*>(data + 8), size - 8);
  // The +1 lets the split reach the end, leaving the second title empty: 10 bytes with data[6]=5,
  // data[7]=1 give 261 % 11 = 8, so 8 and 2 bytes.
  const std::size_t split = rest.empty() ? 0 : (data[6] | data[7] << 8) % (rest.size() + 1);

  GroupTitleState state;
  state.SetTitle(kTitleSingleByte, rest.substr(0, split));
  state.SetTitle(kTitleDoubleByte, rest.substr(split));
  state.SetHighestTrack(tracks);
  state.SetTextUnitFlag(flag);
  state.SetCapacity(kTitleSingleByte, static_cast<int>(kGroupTitleBytes));
  state.SetCapacity(kTitleDoubleByte, static_cast<int>(kGroupTitleBytes));
  state.ParseGroupTitles(true);
  int index = 0;
  state.FindGroupOfTrack(a, index);
  state.CanCreateGroup(a, b, 500);
  state.CanSetGroupRange(c, a, b, 500);
  state.CanMoveAcrossGroups(a, b, 500);
  state.ApplyGroupEdit(edit, a, b, c);
  state.ApplyGroupEdit(GroupEdit::EraseTrack, b);
  // The edits may have changed the count, so it is read afresh; <= also asks for the index equal
  // to it, below kGroupRecords.
  for (int i = 0; i <= state.GroupCount() && i < kGroupRecords; ++i) {
    state.GroupName(kTitleSingleByte, i);
    state.GroupName(kTitleDoubleByte, i);
  }
  GroupTitleState::MeasureTitle(state.GetTitleBuffer(kTitleSingleByte), flag);
  GroupTitleState::MeasureTitle(state.GetTitleBuffer(kTitleDoubleByte), flag);
  return 0;
}
