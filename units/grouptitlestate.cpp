/*
 * Keeps the disc title in two texts, one of single-byte and one of double-byte characters, and
 * edits the track groups that they carry as notation such as "1-3;Rock//". Parsing fills one table
 * from both texts: record 0 locates the disc title, the later ones hold a track range and the
 * place of the group's name. Names are kept just as byte positions, so the table fits only the
 * texts it was parsed from. An edit therefore changes the table, builds new texts from it, stores
 * them and parses again. The highest track must be set before parsing, the capacities before an
 * edit.
 */
#include "units/grouptitlestate.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/codepage.h"

namespace {

// Whether a byte starts a double-byte character in the program's code page.
bool IsLeadByte(char c) { return plat::IsDBCSLeadByte(static_cast<unsigned char>(c)); }

// A title cut into characters: single bytes, or for the double-byte title a
// lead byte with its trail byte, so that a trail byte is never taken for the
// first half of a notation character.
class TitleChars {
 public:
  // The text is viewed, not copied, so it must outlive this object. A lead byte that ends the text
  // has no trail byte and counts as a character of one byte.
  TitleChars(std::string_view text, bool wide) : text_(text) {
    for (std::size_t i = 0; i < text.size();) {
      starts_.push_back(i);
      i += (wide && IsLeadByte(text[i]) && i + 1 < text.size()) ? 2 : 1;
    }
    // One more start, the end of the text, gives the last character its end. An empty text thus
    // has one start and size 0.
    starts_.push_back(text.size());
  }
  std::size_t size() const { return starts_.size() - 1; }
  std::size_t Offset(std::size_t i) const { return starts_[i]; }
  std::string_view Span(std::size_t from, std::size_t to) const {
    return text_.substr(starts_[from], starts_[to] - starts_[from]);
  }
  // An index past the end is no match, which lets callers look one character ahead without a check
  // of their own.
  bool Is(std::size_t i, std::string_view c) const { return i < size() && Span(i, i + 1) == c; }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Appends pieces to a title of at most `limit` bytes, cutting what does not fit.
class TitleBuilder {
 public:
  explicit TitleBuilder(std::size_t limit) : limit_(limit) {}
  // Cutting the piece to the room left keeps the text within limit_, so the subtraction here and
  // in Fits cannot wrap below zero.
  void Put(std::string_view piece) { text_.append(piece.substr(0, limit_ - text_.size())); }
  bool Fits(std::size_t bytes) const { return limit_ - text_.size() >= bytes; }
  std::string& Text() { return text_; }

 private:
  std::size_t limit_;
  std::string text_;
};

// A last of 0 marks a group of one track, whose end is its first.
int TrackEnd(const GroupEntry& e) { return e.last ? e.last : e.first; }

// A first of 0 marks a group without tracks; it holds no track.
bool Holds(const GroupEntry& e, int t) { return e.first != 0 && e.first <= t && t <= TrackEnd(e); }

// Keeps the one-track form: 4 to 4 is stored as first 4, last 0. Code that reads a range relies on
// this and tests last for 0 to know whether there is a second number.
void SetRange(GroupEntry& e, int first, int last) {
  e.first = static_cast<std::uint8_t>(first);
  e.last = static_cast<std::uint8_t>(last == first ? 0 : last);
}

// 0 has no digits here; the two formatters raise the count to 1 so that they can still write it.
int DigitCount(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : n >= 1 ? 1 : 0; }

// Second letter of the romanisation of the half-width katakana 0xA6..0xDD;
// a space marks a one-letter form.
constexpr std::string_view kKanaRoman[] = {
    "WO", "a ", "i ", "u ", "e ", "o ", "ya", "yu", "yo", "tu", "  ", "A ", "I ", "U ",
    "E ", "O ", "KA", "KI", "KU", "KE", "KO", "SA", "SI", "SU", "SE", "SO", "TA", "TI",
    "TU", "TE", "TO", "NA", "NI", "NU", "NE", "NO", "HA", "HI", "HU", "HE", "HO", "MA",
    "MI", "MU", "ME", "MO", "YA", "YU", "YO", "RA", "RI", "RU", "RE", "RO", "WA", "n "};
// CountTitleUnits indexes the table with the byte less 0xA6, so it needs an entry for each byte up
// to 0xDD.
static_assert(std::size(kKanaRoman) == 0xDD - 0xA6 + 1);

}  // namespace

// The characters the parser looks for and the builder writes, once per text form, so that both
// work on either text with the same code.
struct GroupTitleState::Notation {
  bool wide;
  std::string_view slash, semi, dash, space, zeroEntry, zeroRangeEntry;
};

// The outcome for one text. Positions and lengths are in bytes, not characters, and count from the
// start of the parsed text. After a malformed entry, the entries read before it stay in the list.
struct GroupTitleState::Parsed {
  struct Item {
    int first = 0;
    int last = 0;
    std::size_t namePos = 0;
    std::size_t nameLen = 0;
  };
  int result = kTitleNoGroups;
  std::size_t discPos = 0;
  std::size_t discLen = 0;
  std::vector<Item> entries;
  int untracked = 0;
  // Tracks in the groups together: 1-3 and 4 give 4.
  int covered = 0;
};

const GroupTitleState::Notation& GroupTitleState::Form(int slot) {
  static const Notation single{false, "/", ";", "-", " ", "0;", "0-0;"};
  static const Notation wide{true,
                             "\x81\x5E",
                             "\x81\x47",
                             "\x81\x7C",
                             "\x81\x40",
                             "\x82\x4F\x81\x47",
                             "\x82\x4F\x81\x7C\x82\x4F\x81\x47"};
  return slot == 0 ? single : wide;
}

// Until told otherwise, a title may fill its whole buffer.
GroupTitleState::GroupTitleState() {
  for (auto& t : titles_) t.fill('\0');
  capacity_[0] = capacity_[1] = static_cast<int>(kGroupTitleBytes);
}

// Created at the first call and kept from then on, so a caller finds the titles and the table as
// the previous one left them.
GroupTitleState& SharedGroupTitleState() {
  static GroupTitleState state;
  return state;
}

// ---------------------------------------------------------------- loading

void GroupTitleState::SetTitle(int kind, std::string_view text) {
  // The title ends at its first zero byte or at kGroupTitleBytes, whichever comes first. The group
  // table is not touched and still describes the former text until ParseGroupTitles runs.
  text = text.substr(0, std::min(text.find('\0'), kGroupTitleBytes));
  auto& buffer = titles_[Slot(kind)];
  buffer.fill('\0');
  if (!text.empty()) std::memcpy(buffer.data(), text.data(), text.size());  // an empty view may have no data
}

// Table records keep track numbers in a byte, hence the bound of 255. ParseTrackNumber refuses
// numbers above this value, so with 0 a title with numbered groups reads as malformed.
void GroupTitleState::SetHighestTrack(int tracks) { highestTrack_ = std::clamp(tracks, 0, 255); }

void GroupTitleState::SetCapacity(int kind, int bytes) { capacity_[Slot(kind)] = std::max(bytes, 0); }

const char* GroupTitleState::GetTitleBuffer(int kind) const { return titles_[Slot(kind)].data(); }

std::size_t GroupTitleState::GetTitleLength(int kind) const { return Title(Slot(kind)).size(); }

std::string_view GroupTitleState::Title(int slot) const { return std::string_view(titles_[slot].data()); }

// An index outside the table gives the nearest record instead of reading past the array; a
// negative one gives record 0, the disc title.
const GroupEntry& GroupTitleState::Entry(int index) const {
  return groups_[static_cast<std::size_t>(std::clamp(index, 0, kGroupRecords - 1))];
}

// The result is a view into the title buffer and holds only until that title is stored anew.
std::string_view GroupTitleState::Name(int slot, int index) const {
  const GroupEntry& e = Entry(index);
  const std::string_view title = Title(slot);
  const std::size_t pos = slot == 0 ? e.namePos : e.widePos;
  const std::size_t len = slot == 0 ? e.nameLen : e.wideLen;
  // A position can lie behind the end when the title was replaced by a shorter one and not parsed
  // yet; substr would throw for it.
  if (pos > title.size()) return {};
  return title.substr(pos, len);
}

std::string_view GroupTitleState::GroupName(int kind, int index) const { return Name(Slot(kind), index); }

void GroupTitleState::SetLastChangedGroup(int index) {
  lastChanged_ = (index >= 0 && index <= kGroupRecords) ? index : 0;
}

// ---------------------------------------------------------------- parsing

void GroupTitleState::ClearGroupTable(bool resetLastChanged) {
  // Record 0 is cleared too, so the disc title reads as empty until the next parse.
  parse_[0] = parse_[1] = kTitleNoGroups;
  groupCount_ = 0;
  untrackedCount_ = 0;
  coveredTracks_ = 0;
  groups_.fill(GroupEntry{});
  if (resetLastChanged) lastChanged_ = 0;
}

// Returns 0 for anything that is not an acceptable track number, which is unambiguous because
// tracks count from 1.
int GroupTitleState::ReadNumber(std::string_view digits, int minimum, const Notation& form) const {
  if (!form.wide) return ParseTrackNumber(digits, minimum);
  std::string ascii;
  if (!WideDigitsToAscii(digits, ascii)) return 0;
  return ParseTrackNumber(ascii, minimum);
}

// Reads the optional disc title entry, then one group after another. With highest track 4 or more,
// "0;Live//1-3;Rock//4;Pop//" gives the disc title at byte 2 with length 4, the groups (1, 3) and
// (4, 0), and 4 covered tracks.
GroupTitleState::Parsed GroupTitleState::ParseTitle(std::string_view text, const Notation& form) const {
  Parsed out;
  if (text.empty()) return out;
  const TitleChars ch(text, form.wide);
  const std::size_t n = ch.size();

  // The separator at or after `from`; a run of three or more slashes counts
  // as one separator at its last two, so a name may end with a slash.
  auto findSeparator = [&](std::size_t from, std::size_t end) {
    for (std::size_t i = from; i + 1 < end; ++i) {
      // In "A///" the separator is found at character 1 and moved on to 2, which leaves the name
      // "A/".
      if (ch.Is(i, form.slash) && ch.Is(i + 1, form.slash)) {
        while (i + 2 < end && ch.Is(i + 2, form.slash)) ++i;
        return i;
      }
    }
    return kNone;
  };
  // The last ";" in [from, to).
  auto findSemicolon = [&](std::size_t from, std::size_t to) {
    // Searching from the back means a name cannot hold a semicolon: "1;A;B//" would give "1;A" as
    // the number and be refused. CheckGroupName keeps such names out.
    for (std::size_t i = to; i > from; --i)
      if (ch.Is(i - 1, form.semi)) return i - 1;
    return kNone;
  };

  std::size_t sep = findSeparator(0, n);
  // Without a separator there is no notation, and the whole text is the disc title.
  if (sep == kNone) {
    out.discLen = text.size();
    return out;
  }
  std::size_t pos = 0;
  const std::size_t semi = findSemicolon(0, sep);
  // Only an entry numbered 0 is the disc title. Otherwise pos stays 0, the first entry is read as
  // a group and the disc title is empty.
  if (semi != kNone && (text.starts_with(form.zeroEntry) || text.starts_with(form.zeroRangeEntry))) {
    out.discPos = ch.Offset(semi + 1);
    out.discLen = ch.Offset(sep) - out.discPos;
    pos = sep + 2;
  }
  out.result = kTitleHasGroups;

  std::size_t end = n;
  while (end > pos && ch.Is(end - 1, form.space)) --end;

  // The next group must start after this track, which keeps the ranges ascending and free of
  // overlap. The searches through the table depend on that order.
  int previousEnd = 0;
  while (pos < end) {
    if (out.entries.size() == static_cast<std::size_t>(kMaxGroups)) {
      out.result = kTitleMalformed;
      return out;
    }
    sep = findSeparator(pos, end);
    const std::size_t semicolon = sep == kNone ? kNone : findSemicolon(pos, sep);
    // This also catches a last entry that is not closed by a separator.
    if (semicolon == kNone) {
      out.result = kTitleMalformed;
      return out;
    }
    Parsed::Item item;
    item.namePos = ch.Offset(semicolon + 1);
    item.nameLen = ch.Offset(sep) - item.namePos;
    // Nothing before the semicolon means a group without tracks, as in ";Later//".
    if (semicolon == pos) {
      ++out.untracked;
    } else {
      std::size_t dash = pos;
      while (dash < semicolon && !ch.Is(dash, form.dash)) ++dash;
      // Groups without tracks must come last; MoveTrackAcrossGroups finds the first of them by
      // counting back from the end of the table.
      if (out.untracked > 0) {
        out.result = kTitleMalformed;  // numbers after a group without tracks
        return out;
      }
      item.first = ReadNumber(ch.Span(pos, dash), previousEnd + 1, form);
      // The first track is the minimum for the last, so "5-3" is refused, and so is "5-", whose
      // second number is empty.
      if (item.first != 0 && dash < semicolon) item.last = ReadNumber(ch.Span(dash + 1, semicolon), item.first, form);
      if (item.first == 0 || (dash < semicolon && item.last == 0)) {
        out.result = kTitleMalformed;
        return out;
      }
      if (item.last == item.first) item.last = 0;  // "N-N" is the one-track form
      previousEnd = item.last ? item.last : item.first;
      out.covered += item.last ? item.last - item.first + 1 : 1;
    }
    out.entries.push_back(item);
    pos = sep + 2;
  }
  return out;
}

// The single-byte text decides the ranges and the counts. The double-byte text adds its name
// positions to the same records, and its ranges are merely compared. The return value is the
// result for the double-byte text; the other one is kept in parse_[0].
int GroupTitleState::ParseGroupTitles(bool resetLastChanged) {
  ClearGroupTable(resetLastChanged);

  const Parsed single = ParseTitle(Title(0), Form(0));
  groups_[0].namePos = static_cast<std::uint16_t>(single.discPos);
  groups_[0].nameLen = static_cast<std::uint16_t>(single.discLen);
  for (std::size_t i = 0; i < single.entries.size(); ++i) {
    GroupEntry& e = groups_[i + 1];
    e.first = static_cast<std::uint8_t>(single.entries[i].first);
    e.last = static_cast<std::uint8_t>(single.entries[i].last);
    e.namePos = static_cast<std::uint16_t>(single.entries[i].namePos);
    e.nameLen = static_cast<std::uint16_t>(single.entries[i].nameLen);
  }
  parse_[0] = single.result;
  // The counts stay 0 for a malformed title although its first records are filled in, so loops up
  // to groupCount_ do not see them.
  if (single.result == kTitleHasGroups) {
    groupCount_ = static_cast<int>(single.entries.size());
    untrackedCount_ = single.untracked;
    coveredTracks_ = single.covered;
  }

  const Parsed wide = ParseTitle(Title(1), Form(1));
  groups_[0].widePos = static_cast<std::uint16_t>(wide.discPos);
  groups_[0].wideLen = static_cast<std::uint16_t>(wide.discLen);
  bool differs = static_cast<int>(wide.entries.size()) != groupCount_ || wide.untracked != untrackedCount_;
  for (std::size_t i = 0; i < wide.entries.size(); ++i) {
    // There is no record from the single-byte text to attach this name to.
    if (i >= single.entries.size()) {
      differs = true;
      continue;
    }
    GroupEntry& e = groups_[i + 1];
    if (wide.entries[i].first != e.first || wide.entries[i].last != e.last) differs = true;
    e.widePos = static_cast<std::uint16_t>(wide.entries[i].namePos);
    e.wideLen = static_cast<std::uint16_t>(wide.entries[i].nameLen);
  }
  // A differing result makes parse_[0] and parse_[1] unequal, which keeps RebuildGroupTitles from
  // overwriting the double-byte text.
  parse_[1] = (wide.result == kTitleHasGroups && differs) ? kTitleGroupsDiffer : wide.result;
  return parse_[1];
}

// Works on a state of its own, so the table and titles of the shared one stay as they are. A title
// that does not parse as groups is returned whole.
std::string GroupTitleState::DiscTitleOf(int kind, std::string_view title, int highestTrack) {
  auto state = std::make_unique<GroupTitleState>();
  state->SetTitle(kind, title);
  state->SetHighestTrack(highestTrack);
  state->ParseGroupTitles(false);
  const int result = state->ParseResult(kind);
  // With only the double-byte title set there are no single-byte groups to match, so its groups
  // give kTitleGroupsDiffer; its disc title is good all the same.
  if (result != kTitleHasGroups && result != kTitleGroupsDiffer) return std::string(title);
  return std::string(state->GroupName(kind, 0));
}

// ---------------------------------------------------------------- rebuilding

// Writes the title of `slot` from the table into `out`, cut at the longest
// title. False when a separator no longer fitted (building stopped there).
bool GroupTitleState::BuildTitle(int slot, std::string& out) const {
  const Notation& form = Form(slot);
  TitleBuilder b(kGroupTitleBytes);
  // A separator is written whole or not at all, since half of one would read as part of the name.
  auto separator = [&] {
    if (!b.Fits(2 * form.slash.size())) return false;
    b.Put(form.slash);
    b.Put(form.slash);
    return true;
  };
  auto number = [&](int n) {
    if (form.wide) {
      std::array<char, 6> field;
      // The wide formatter returns digits, each of two bytes, hence the factor 2.
      b.Put(std::string_view(field.data(), 2 * static_cast<std::size_t>(FormatTrackNumberWide(n, field))));
    } else {
      std::array<char, 3> field;
      b.Put(std::string_view(field.data(), static_cast<std::size_t>(FormatTrackNumber(n, field))));
    }
  };

  bool complete = true;
  const std::string_view disc = Name(slot, 0);
  // A disc title that would read as group notation on its own (one that
  // holds or ends in the separator) keeps its disc-title entry.
  const bool entry = groupCount_ > 0 || ParseTitle(disc, form).result != kTitleNoGroups;
  // An empty disc title gets no zero entry; the text then begins with the first group, which
  // ParseTitle accepts.
  if (!disc.empty()) {
    if (entry) b.Put(form.zeroEntry);
    b.Put(disc);
    if (entry) complete = separator();
  }
  for (int g = 1; complete && g <= groupCount_; ++g) {
    const GroupEntry& e = groups_[static_cast<std::size_t>(g)];
    if (e.first) number(e.first);
    if (e.first && e.last) {
      b.Put(form.dash);
      number(e.last);
    }
    // A group without tracks has written nothing so far, so its entry begins with the semicolon,
    // the form the parser expects.
    b.Put(form.semi);
    b.Put(Name(slot, g));
    complete = separator();
  }
  out = std::move(b.Text());
  return complete;
}

void GroupTitleState::StoreTitle(int slot, std::string_view text, std::size_t limit) {
  // The text must not lie in the buffer of this slot, which is zeroed before the copy. With a
  // limit of 5, three double-byte characters are cut to two, 4 bytes.
  std::size_t len = std::min(text.size(), limit);
  if (Form(slot).wide) {
    // Never leave a lead byte without its trail byte at the cut.
    const TitleChars ch(text, true);
    std::size_t i = 0;
    while (i < ch.size() && ch.Offset(i + 1) <= len) ++i;
    len = ch.Offset(i);
  }
  auto& buffer = titles_[slot];
  buffer.fill('\0');
  if (len > 0) std::memcpy(buffer.data(), text.data(), len);
}

void GroupTitleState::RebuildGroupTitles() {
  // The double-byte text is rewritten only if both parsed alike before the edit. Otherwise the
  // table does not describe its groups, and the text is left as it is.
  const bool sameForm = parse_[0] == parse_[1];
  std::string single;
  BuildTitle(0, single);
  std::string wide;
  // A double-byte title that ran out of room is not stored and keeps its old text, whereas the
  // single-byte one is stored even when cut.
  const bool wideComplete = sameForm && BuildTitle(1, wide);

  StoreTitle(0, single, std::min(static_cast<std::size_t>(capacity_[0]), kGroupTitleBytes));
  rebuildResult_ = kRebuildSingleByte;
  if (wideComplete) {
    StoreTitle(1, wide, std::min(static_cast<std::size_t>(capacity_[1]), kGroupTitleBytes));
    rebuildResult_ = kRebuildBoth;
  }
  // The stored texts have new positions and may have been cut, so the table is read from them
  // again. The false keeps lastChanged_ for the caller.
  ParseGroupTitles(false);
}

// ---------------------------------------------------------------- changes

void GroupTitleState::ApplyGroupEdit(GroupEdit kind, int a, int b, int c) {
  rebuildResult_ = kRebuildNothing;
  // A first group may be created in a title without notation. A malformed title takes no edit,
  // because rebuilding would drop the entries that could not be read.
  const bool editable = parse_[0] == kTitleHasGroups ||
                        (kind == GroupEdit::CreateGroup && parse_[0] == kTitleNoGroups);
  if (!editable || !ApplyChange(kind, a, b, c)) {
    ParseGroupTitles(false);
    return;
  }
  RebuildGroupTitles();
}

// What a, b and c mean depends on the edit: a and b are tracks, c is the index of a group. False
// means refused, before anything in the table has changed.
bool GroupTitleState::ApplyChange(GroupEdit kind, int a, int b, int c) {
  auto isTrack = [](int t) { return t >= 1 && t <= 255; };
  switch (kind) {
    case GroupEdit::EraseTrack:
      if (!isTrack(a)) return false;
      EraseTrackFromGroups(a);
      return true;
    case GroupEdit::CombineTracks:
      // Track b is joined to another and its number disappears, so for the groups this is the same
      // as erasing b.
      if (!isTrack(b)) return false;
      EraseTrackFromGroups(b);
      return true;
    case GroupEdit::DivideTrack:
      if (!isTrack(a)) return false;
      DivideTrackInGroups(a);
      return true;
    case GroupEdit::MoveTrack:
    case GroupEdit::MoveJoinBefore:
    case GroupEdit::MoveJoinNone:
    case GroupEdit::MoveJoinAfter:
      if (!isTrack(a) || !isTrack(b) || a == b) return false;
      return MoveTrackAcrossGroups(kind, a, b);
    case GroupEdit::ReleaseAll:
      // Starts at 1 because record 0 holds the disc title, which stays.
      for (int g = 1; g < kGroupRecords; ++g) groups_[static_cast<std::size_t>(g)] = GroupEntry{};
      groupCount_ = 0;
      untrackedCount_ = 0;
      return true;
    case GroupEdit::ReleaseGroup:
      if (c < 1 || c > groupCount_) return false;
      RemoveRecord(c);
      return true;
    case GroupEdit::CreateGroup: {
      // An a of 0 asks for a group without tracks, a b of 0 for one track. The range must be free
      // of other groups, since the parse after the rebuild takes only ascending ranges.
      if (groupCount_ >= kMaxGroups || a < 0 || a > 255 || b < 0 || b > 255 || (b != 0 && b < a)) return false;
      GroupEntry& e = groups_[static_cast<std::size_t>(++groupCount_)];
      e = GroupEntry{};
      if (a == 0) {
        ++untrackedCount_;
      } else {
        SetRange(e, a, b);
      }
      lastChanged_ = PlaceRecord(groupCount_);
      return true;
    }
    case GroupEdit::SetGroupRange: {
      if (c < 1 || c > groupCount_) return false;
      GroupEntry& e = groups_[static_cast<std::size_t>(c)];
      if (e.first != 0) {
        // A group that has tracks keeps its first one and only its end is set. For group 4-6, b =
        // 8 gives 4-8, and a = 8 with b = 0 gives the same.
        const int last = b ? b : a;
        if (!isTrack(last) || last < e.first) return false;
        SetRange(e, e.first, last);
      } else {
        if (!isTrack(a) || b < 0 || b > 255 || (b != 0 && b < a)) return false;
        SetRange(e, a, b);
        --untrackedCount_;
      }
      // The group may just have got its first track and must then move ahead of the groups without
      // tracks.
      lastChanged_ = PlaceRecord(c);
      return true;
    }
  }
  return false;
}

// An erased track leaves the group that holds it, which shrinks by one (a
// group of that track alone goes), also when no group starts at or after
// it: otherwise the group would go on naming a track the disc has no more.
// The groups behind it move down by one.
void GroupTitleState::EraseTrackFromGroups(int t) {
  // Erasing track 2 from the groups 1-3 and 4-6 gives 1-2 and 3-5. An emptied group is only noted
  // in the loop, because removing it there would shift the next record into a place already
  // visited.
  int emptied = 0;
  for (int g = 1; g <= groupCount_; ++g) {
    GroupEntry& e = groups_[static_cast<std::size_t>(g)];
    if (Holds(e, t)) {
      if (e.last)
        SetRange(e, e.first, e.last - 1);
      else
        emptied = g;
    } else if (e.first > t) {
      SetRange(e, e.first - 1, e.last ? e.last - 1 : 0);
    }
  }
  if (emptied) RemoveRecord(emptied);
}

void GroupTitleState::DivideTrackInGroups(int t) {
  // Dividing track 2 with the groups 1-3 and 4 gives 1-4 and 5: both halves stay in the group, and
  // later groups move up by one.
  for (int g = 1; g <= groupCount_; ++g) {
    GroupEntry& e = groups_[static_cast<std::size_t>(g)];
    if (Holds(e, t))
      SetRange(e, e.first, TrackEnd(e) + 1);
    else if (e.first > t)
      SetRange(e, e.first + 1, e.last ? e.last + 1 : 0);
  }
}

// Moves track a to position b. The groups between keep their own tracks and
// close up toward the vacated place; the moved track then joins the group
// the kind asks for. A move inside one group, or within one gap between
// groups, leaves the ranges as they are. A group's ends that lie between
// the two places, the target included, move one toward the vacated place;
// so a group ending at b when moving down, or starting at b when moving up,
// gives up that place to the moved track and is not taken into its
// neighbour.
bool GroupTitleState::MoveTrackAcrossGroups(GroupEdit kind, int a, int b) {
  // For a track outside the groups the index names the next group, so equal answers for a and b
  // mean the same group or the same gap.
  int fromIndex = 0;
  int toIndex = 0;
  const bool fromInGroup = FindGroupOfTrack(a, fromIndex);
  const bool toInGroup = FindGroupOfTrack(b, toIndex);
  if (fromInGroup != toInGroup || fromIndex != toIndex) {
    int emptied = 0;
    for (int g = 1; g <= groupCount_; ++g) {
      GroupEntry& e = groups_[static_cast<std::size_t>(g)];
      if (e.first == 0) continue;
      if (e.first == a && e.last == 0) {
        emptied = g;
        continue;
      }
      // Moving track 2 to 5 with the groups 1-3 and 4-6 gives 1-2 and 3-6; moving 5 to 2 gives 1-4
      // and 5-6.
      int first = e.first;
      int last = e.last;
      if (a < b) {
        if (first > a && first <= b) --first;
        if (last && last >= a && last <= b) --last;
      } else {
        if (first >= b && first <= a) ++first;
        if (last && last >= b && last < a) ++last;
      }
      SetRange(e, first, last);
    }
    if (kind == GroupEdit::MoveTrack && toInGroup) {
      GroupEntry& e = groups_[static_cast<std::size_t>(toIndex)];
      // The shift can leave b just outside its group: with group 4-5 and a move from 2 to 5 it
      // yields 3-4, and this makes it 3-5.
      SetRange(e, std::min<int>(e.first, b), std::max(TrackEnd(e), b));
    }
    // Removal waits until here because toIndex counts the records as they were before it.
    if (emptied) RemoveRecord(emptied);
  }

  // Joining never lets two groups share a track.
  if (TrackInAnyGroup(b)) return true;
  if (kind == GroupEdit::MoveJoinBefore) {
    for (int g = 1; g <= groupCount_; ++g) {
      GroupEntry& e = groups_[static_cast<std::size_t>(g)];
      if (e.first != 0 && TrackEnd(e) == b - 1) SetRange(e, e.first, b);
    }
  } else if (kind == GroupEdit::MoveJoinAfter) {
    // With no tracked group at or beyond b, the first group without tracks takes the moved track.
    // With 3 groups, one of them without tracks, that is record 3.
    if (untrackedCount_ > 0 && LastTrackedEnd() < b) {
      SetRange(groups_[static_cast<std::size_t>(groupCount_ - untrackedCount_ + 1)], b, 0);
      --untrackedCount_;
    } else {
      for (int g = 1; g <= groupCount_; ++g) {
        GroupEntry& e = groups_[static_cast<std::size_t>(g)];
        if (e.first == b + 1) SetRange(e, b, TrackEnd(e));
      }
    }
  }
  return true;
}

void GroupTitleState::RemoveRecord(int index) {
  // This must come before the records move up, since it looks at the one being removed.
  if (groups_[static_cast<std::size_t>(index)].first == 0) --untrackedCount_;
  for (int g = index; g < groupCount_; ++g)
    groups_[static_cast<std::size_t>(g)] = groups_[static_cast<std::size_t>(g + 1)];
  groups_[static_cast<std::size_t>(groupCount_)] = GroupEntry{};
  --groupCount_;
}

// Moves record `index` to its place: groups with tracks in the order of their
// first tracks, groups without tracks after them. Returns the new index.
int GroupTitleState::PlaceRecord(int index) {
  // The record is copied out and the gap closed before the search, so the record is not compared
  // with itself. With 1-3 and 7-9 in the table, a new 4-6 from index 3 lands at 2.
  const GroupEntry moving = groups_[static_cast<std::size_t>(index)];
  for (int g = index; g < groupCount_; ++g)
    groups_[static_cast<std::size_t>(g)] = groups_[static_cast<std::size_t>(g + 1)];
  int place = 1;
  if (moving.first == 0) {
    place = groupCount_;
  } else {
    while (place < groupCount_ && groups_[static_cast<std::size_t>(place)].first != 0 &&
           groups_[static_cast<std::size_t>(place)].first < moving.first)
      ++place;
  }
  for (int g = groupCount_; g > place; --g)
    groups_[static_cast<std::size_t>(g)] = groups_[static_cast<std::size_t>(g - 1)];
  groups_[static_cast<std::size_t>(place)] = moving;
  return place;
}

// ---------------------------------------------------------------- queries

bool GroupTitleState::FindGroupOfTrack(int t, int& index) const {
  // Relies on ascending ranges. With the groups 1-3 and 7-9, track 5 gives false and index 2, the
  // group behind the gap, and track 10 gives false and 0.
  index = 0;
  for (int g = 1; g <= groupCount_; ++g) {
    const GroupEntry& e = groups_[static_cast<std::size_t>(g)];
    if (Holds(e, t)) {
      index = g;
      return true;
    }
    if (e.first > t) {
      index = g;
      return false;
    }
  }
  return false;
}

bool GroupTitleState::TrackInAnyGroup(int t) const {
  int index = 0;
  return FindGroupOfTrack(t, index);
}

// Tracked groups are in ascending order, so the last one met ends highest; 0 when there is none.
int GroupTitleState::LastTrackedEnd() const {
  int end = 0;
  for (int g = 1; g <= groupCount_; ++g) {
    const GroupEntry& e = groups_[static_cast<std::size_t>(g)];
    if (e.first) end = TrackEnd(e);
  }
  return end;
}

// ---------------------------------------------------------------- capacity

// Units the track number of one more entry after the last group needs.
int GroupTitleState::TrackDigitsNeed() const {
  // The bounds are one below 9 and 99 because the number to write is that of the following track:
  // after 8 comes 9, still one digit.
  const int last = LastTrackedEnd();
  return last <= 8 ? 2 : last <= 98 ? 3 : 5;
}

int GroupTitleState::Room(int capacity) const {
  // Only the single-byte title is measured. A title already over the capacity leaves room 0, never
  // a negative value.
  const int used = MeasureTitle(Title(0), textUnitFlag_);
  return used < capacity ? capacity - used : 0;
}

bool GroupTitleState::CanAppendGroupEntry(int capacity) const {
  return parse_[0] != kTitleHasGroups || Room(capacity) >= TrackDigitsNeed();
}

bool GroupTitleState::CanCreateGroup(int first, int last, int capacity) const {
  if (parse_[0] == kTitleMalformed) return true;
  // If the last group ends at 12, a group of one track needs 3 + 6 = 9 units.
  int need = TrackDigitsNeed() + (first == 0 ? 3 : last == 0 ? 6 : 10);
  // The first group turns a plain disc title into an entry, which adds "0;" and "//", 4
  // characters.
  if (groupCount_ == 0 && !Name(0, 0).empty()) need += 4;
  return Room(capacity) >= need;
}

bool GroupTitleState::CanSetGroupRange(int group, int first, int last, int capacity) const {
  if (group < 1 || group > groupCount_) return false;
  const GroupEntry& e = groups_[static_cast<std::size_t>(group)];
  int need = 0;
  if (e.first != 0) {
    // Counts the characters the new end adds: from 12 to 105 one more digit, from 5 to 40 also
    // one, and from a single track to 40 the dash and two digits, 3. A shorter number is not
    // credited.
    const int end = last ? last : first;
    const int present = e.last;
    if (present > 99)
      need = 0;
    else if (present >= 10)
      need = end > 99 ? 1 : 0;
    else if (present >= 1)
      need = end > 99 ? 2 : end >= 10 ? 1 : 0;
    else
      need = end == 0 ? 0 : end < 10 ? 2 : end < 100 ? 3 : 4;
  } else {
    // For tracks 4 to 12 this is 1 + 2 + 1 for the dash, 4.
    need = DigitCount(first) + (last == 0 ? 0 : DigitCount(last) + 1);
  }
  return Room(capacity) >= need;
}

bool GroupTitleState::CanMoveAcrossGroups(int from, int to, int capacity) const {
  if (groupCount_ == 0) return true;
  int fromIndex = 0;
  int toIndex = 0;
  const bool fromInGroup = FindGroupOfTrack(from, fromIndex);
  const bool toInGroup = FindGroupOfTrack(to, toIndex);
  // The same test as in MoveTrackAcrossGroups: the ranges do not change, so the text does not
  // grow.
  if (fromInGroup == toInGroup && fromIndex == toIndex) return true;
  return Room(capacity) >= TrackDigitsNeed();
}

// A run of half-width katakana costs one unit to open and one to close, besides its characters. A
// lone 0xB6, which has a two-letter form, comes to 1 + 2 + 1 = 4. Digits, spaces and other
// characters that do not end the run cost one each inside it.
int GroupTitleState::CountTitleUnits(std::string_view text, bool flag) {
  int units = 0;
  int run = 0;  // position in a run of half-width katakana; 0 outside
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (run == 0) {
      ++units;
      if (c >= 0xA6 && c <= 0xDF)
        run = 1;  // the byte is looked at again inside the run
      else
        ++i;
      continue;
    }
    // A long run is split, at the price of two units, and the count starts over with the current
    // byte.
    if (run >= 77) {
      units += 2;
      run = 1;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      ++units;  // closes the run; the letter counts outside it
      run = 0;
      // The index stays, so the next pass counts the letter itself with run at 0.
      continue;
    }
    if (flag && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      units += 2;
      run = 0;
      i += 2;
      continue;
    }
    if (c >= 0xA6 && c <= 0xDD)
      units += kKanaRoman[c - 0xA6][1] == ' ' ? 1 : 2;
    else if (c == 0xDE)
      units += (i > 0 && text[i - 1] == 0x55) ? 1 : 0;
    else if (c != 0xDF)
      ++units;
    ++run;
    ++i;
  }
  // A run still open at the end of the text needs its closing unit too.
  if (run != 0) ++units;
  return units;
}

int GroupTitleState::MeasureTitle(std::string_view text, bool flag) {
  // Either count can be the larger. For 0xB1 followed by "//" it is 5 without the flag and 4 with
  // it; with another 0xB1 behind the slashes it is 6 and 7.
  return std::max(CountTitleUnits(text, false), CountTitleUnits(text, flag));
}

// ---------------------------------------------------------------- numbers

int GroupTitleState::FormatTrackNumber(int n, std::array<char, 3>& field) {
  // The digits stand at the left, padded with spaces, and the field has no terminator, so callers
  // must use the returned count. Outside 0 to 999 the count is 0 and the field blank.
  field.fill(' ');
  if (n < 0 || n > 999) return 0;
  const int count = std::max(DigitCount(n), 1);
  for (int i = count - 1; i >= 0; --i, n /= 10) field[static_cast<std::size_t>(i)] = static_cast<char>('0' + n % 10);
  return count;
}

// The count is in digits although the field is in bytes: 47 returns 2 and fills four bytes, with
// padding behind them.
int GroupTitleState::FormatTrackNumberWide(int n, std::array<char, 6>& field) {
  for (std::size_t i = 0; i < field.size(); i += 2) {
    field[i] = '\x81';
    field[i + 1] = '\x40';
  }
  if (n < 0 || n > 999) return 0;
  const int count = std::max(DigitCount(n), 1);
  for (int i = count - 1; i >= 0; --i, n /= 10) {
    field[2 * static_cast<std::size_t>(i)] = '\x82';
    field[2 * static_cast<std::size_t>(i) + 1] = static_cast<char>(0x4F + n % 10);
  }
  return count;
}

int GroupTitleState::ParseTrackNumber(std::string_view digits, int minimum) const {
  // Refusing a leading zero rules out "07" as well as "0", so a result of 0 always means refused.
  if (digits.empty() || digits.size() > 3 || digits[0] == '0') return 0;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return (value >= minimum && value <= highestTrack_) ? value : 0;
}

bool GroupTitleState::WideDigitsToAscii(std::string_view text, std::string& digits) {
  digits.clear();
  // The even length makes the read of text[i + 1] valid, and 6 bytes are three digits. Empty text
  // passes here and is refused by ParseTrackNumber.
  if (text.size() % 2 != 0 || text.size() > 6) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (text[i] != '\x82' || trail < 0x4F || trail > 0x58) return false;
    digits.push_back(static_cast<char>('0' + (trail - 0x4F)));
  }
  return true;
}

// Refuses a name that the parser would split: a semicolon would be taken for the end of the
// number, two slashes for the end of the entry. A single slash is allowed, even at the end of the
// name.
int GroupTitleState::CheckGroupName(int kind, std::string_view name) {
  const Notation& form = Form(Slot(kind));
  const TitleChars ch(name, form.wide);
  for (std::size_t i = 0; i < ch.size(); ++i) {
    if (ch.Is(i, form.semi) || (ch.Is(i, form.slash) && ch.Is(i + 1, form.slash))) return kGroupNameRefused;
  }
  return 0;
}
