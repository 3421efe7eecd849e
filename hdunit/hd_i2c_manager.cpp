/*
 * Mirrors the hard-disk unit's state in one CHdState and turns differences into messages for the
 * manager. Start asks until the unit answers, reads the whole state, and only then switches the
 * unit's reports on. From then on OnDeviceEvent takes each report and feeds it to the same storing
 * functions that the first read used, so both paths decode and compare alike. The request
 * functions pack album, track and form numbers into 32-bit words for the command object; they need
 * a manager built with a nonzero address, because without one there is no command object.
 */
#include "hdunit/hd_i2c_manager.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "link/comm_driver.h"
#include "platform/core/clock.h"
#include "platform/core/pump.h"

// Answers in three ways: -1 while the whole map is zero (nothing read yet, or just cleared), 0 for
// an absent or impossible number, 1 for a present album. Album 10 is bit 1 of byte 1, since 9 / 8
// = 1 and 9 % 8 = 1.
int CHdState::IsAlbumPresent(int album) const {
  bool any = false;
  for (const std::uint8_t b : presence) any = any || b != 0;
  if (!any) return -1;
  if (album < 1 || album > static_cast<int>(sizeof presence) * 8) return 0;
  return (presence[(album - 1) / 8] >> ((album - 1) % 8)) & 1;
}

namespace {

// Clears bit 8, the lowest bit of the address byte, so that 0x6931 and 0x6831 reach the same case.
constexpr std::uint16_t kAddressBitIgnored = 0xFEFF;
// The unit sends 250 in all three places when it has no counter; the state keeps that as 255 in
// each.
constexpr std::uint8_t kCounterUnknown = 250;
constexpr std::uint8_t kCounterNone = 255;

// Album 3, track 7 becomes 0x00030007; CHdManager::OnAlbumMoved takes the two halves apart again.
std::uintptr_t PackPlace(int album, int track) {
  return static_cast<std::uintptr_t>((album & 0xFFFF) << 16 | (track & 0xFFFF));
}

// Waits between two asks, pumping messages on the process clock.
void PumpedWait(std::uint32_t ms) {
  // The deadline is fixed once, so a pump that returns early for a message is followed by another
  // for the time that remains.
  const std::uint64_t until = plat::GetTickCount64() + ms;
  while (plat::GetTickCount64() < until) plat::PumpOnce(std::chrono::milliseconds(until - plat::GetTickCount64()));
}

}  // namespace

// An address of 0 makes no command object: Start then answers -1 and OnDeviceEvent refuses every
// report.
CHdI2cManager::CHdI2cManager(Poster poster, int address, CCommDriver* driver)
    : m_post(std::move(poster)), m_driver(driver), m_state(std::make_unique<CHdState>()), m_wait(PumpedWait) {
  if (address != 0) m_command = std::make_unique<CDeviceCommand>(address, driver);
}

CHdI2cManager::~CHdI2cManager() {
  if (m_command) m_command->HdSetOnOff(0);
}

// The first ask goes out without a pause. With 20 pauses of 3000 ms a silent unit is given up
// after about a minute, not counting the time the asks themselves take.
int CHdI2cManager::Start() {
  if (!m_command) return -1;
  for (int waits = 0; m_command->HdCmdEF() != 0; ++waits) {
    if (waits >= kAskWaits) return -1;
    m_wait(kAskPauseMs);
    // Tested after the pause because messages were handled during it and the link may have gone
    // down meanwhile.
    if (m_driver == nullptr || m_driver->IsUnitOff()) return -1;
  }
  // The state is filled before the reports are switched on, so that the first report is compared
  // with real values and not with defaults.
  ReadState();
  m_command->HdSetOnOff(1);
  return 0;
}

// Each query stands alone: one that fails leaves its part of the state as it was and the reading
// goes on, so the result is 0 in any case.
int CHdI2cManager::ReadState() {
  CDeviceCommand& c = *m_command;
  HdUnitInfo info{};
  if (c.HdGetUnitInfo(&info) == 0) {
    // The 16-bit values: the album numbers, the first range's albums, the
    // second range's count and its first album, the track entries and
    // those used.
    m_state->info.firstRangeAlbums = info.values[1];
    m_state->info.secondRangeAlbums = info.values[2];
    m_state->info.secondRangeStart = info.values[3];
  }
  // Has to come before the table read below, which takes its size from range.total.
  HdRecordA2 range{};
  if (c.HdQueryA2(0, &range) == 0) StoreRange(range);
  // The time left for recording, asked in both of its forms.
  for (const int form : {kTimeLeftHms, kTimeLeftMinutes}) {
    std::uint8_t left[5];
    if (c.HdQuery54(0, form, left) == 0) StoreTimeLeft(left);
  }
  std::vector<HdTableRecord> table;
  // The command set counts the table in albums (80 to a reply of 10 bytes).
  if (c.HdReadTable(static_cast<std::uint32_t>(std::max(m_state->range.total, 1)), &table) == 0) {
    // Cleared only once the new table has arrived; a failed read keeps the old map. Pieces count
    // from 1, hence k + 1.
    std::memset(m_state->presence, 0, sizeof m_state->presence);
    for (std::size_t k = 0; k < table.size(); ++k) StorePresencePiece(static_cast<int>(k) + 1, table[k].bytes);
    m_post(hdmsg::kPresenceRead, 0);
  }
  HdStatus status{};
  // As no status has been stored before, this one announces the state even if it equals the
  // default.
  if (c.HdGetStatus(&status) == 0) MergeStatus(status);
  std::uint8_t level[2];
  if (c.HdQuery57(level) == 0) m_state->levelWord = static_cast<std::uint16_t>(level[0] << 8 | level[1]);
  HdRecordCE ce{};
  if (c.HdQueryCE(0, &ce) == 0) StoreRecLevel(ce);
  // Groups 1 and 2 go to recRange[0] and [1]; the answer for 0, just above, is the current level.
  for (int group = 0; group < 2; ++group) {
    if (c.HdQueryCE(group + 1, &ce) != 0) continue;
    m_state->recRange[group] = {ce.w1, static_cast<std::int16_t>(ce.w3), ce.p0};
  }
  HdItemRecord item{};
  if (c.HdGetRecord(0, &item) == 0) StoreTrack(item);
  std::uint8_t notice[2];
  // Low byte first here, unlike the level word above.
  if (c.HdQuery31(notice) == 0) m_state->notice = static_cast<std::uint16_t>(notice[1] << 8 | notice[0]);
  int source = 0;
  if (c.HdQuery36(&source) == 0) m_state->source = static_cast<std::uint8_t>(source);
  std::uint8_t counter[4];
  if (c.HdQuery28(m_state->counter.kind, counter) == 0) StoreCounter(counter);
  return 0;
}

// Piece k fills bytes 10 (k - 1) onwards; the last piece reaches past the
// 64 bytes of the map and only its first four bytes are kept.
void CHdI2cManager::StorePresencePiece(int piece, const std::uint8_t bytes[10]) {
  // Piece 2 starts at byte 10, whose lowest bit is album 81. For piece 0 the subtraction wraps to
  // a huge offset, which the test below turns away before it is used.
  const std::size_t at = static_cast<std::size_t>(piece - 1) * 10;
  if (piece < 1 || at >= sizeof m_state->presence) return;
  std::memcpy(m_state->presence + at, bytes, std::min<std::size_t>(10, sizeof m_state->presence - at));
}

// As the command set decodes it: [album, form, h, m, s], or for the
// minutes form [album, 16, minutes high, low, 0].
void CHdI2cManager::StoreTimeLeft(const std::uint8_t v[5]) {
  // Both forms write the same three fields, so the one stored last counts. 500 minutes arrive as 1
  // and 244 and become 8 hours 20 minutes.
  HdAlbumRange& r = m_state->range;
  if (v[1] == kTimeLeftMinutes) {
    const int minutes = v[2] << 8 | v[3];
    // Hours are held in one byte. The cap of 255 lies in the range that
    // CHdManager::RemainingSeconds takes as unknown.
    r.leftHours = static_cast<std::uint8_t>(std::min(minutes / 60, 255));
    r.leftMinutes = static_cast<std::uint8_t>(minutes % 60);
    r.leftSeconds = 0;
  } else {
    r.leftHours = v[2];
    r.leftMinutes = v[3];
    r.leftSeconds = v[4];
  }
}

// The first two values are the first and last album, both included: 1 and 100 give 100 albums. A
// last album below the first means none.
void CHdI2cManager::StoreRange(const HdRecordA2& r) {
  HdAlbumRange& a = m_state->range;
  a.firstAlbum = r.values[0];
  a.albumCount = r.values[1] >= r.values[0] ? r.values[1] - r.values[0] + 1 : 0;
  a.firstPlayList = r.values[2];
  a.playListCount = r.values[3];
  a.total = a.albumCount + a.playListCount;
  a.entriesTotal = static_cast<int>(r.v18);
  a.entriesUsed = static_cast<int>(r.v22);
}

// Stores a whole status and then posts what differs from the previous one. The manager's poster
// calls its handler directly, so handlers run inside this function.
void CHdI2cManager::MergeStatus(const HdStatus& s) {
  CHdState& st = *m_state;
  const PlayState oldState = st.state;
  const std::uint8_t oldSecond = st.secondState;
  const bool first = !st.stateReceived;
  const HdPosition old = st.position;
  // A copy of the whole state lets the table further down compare old and new through member
  // pointers.
  const CHdState before = st;
  // Everything is stored before anyone is told: a change message may read
  // any of it.
  st.state = PlayStateFromByte(s.p0);
  st.secondState = s.p1;
  st.stateReceived = true;
  st.position.album = s.w2;
  st.position.track = s.w4;
  st.position.hours = s.p6;
  st.position.minutes = s.p7;
  st.position.seconds = s.p8;
  st.smartSpace = s.p10bit0;
  st.levelSync = s.p10bit1;
  st.firstRecOption = s.p10bit2;
  st.secondRecOption = s.p10bit3;
  st.fifthRecOption = s.p9bits0to1;
  st.input = s.p11;
  st.statusFlag = s.p9bit7;
  st.errorByte = s.p12bits0to3;
  st.modeByte = s.p13;
  st.protectedInput = s.p12bit5;
  st.noInputSignal = s.p12bit4;
  // The first status is announced as a state change whatever it holds; the second state is
  // announced only from the next status on.
  if (first || oldState != st.state) m_post(hdmsg::kStateChanged, 0);
  if (!first && oldSecond != st.secondState) m_post(hdmsg::kSecondStateChanged, 0);
  // At most one move message goes out. When album and track change together only the album move is
  // posted, and it carries the old place, since the new one is already stored.
  if (old.album != st.position.album) m_post(hdmsg::kAlbumMoved, PackPlace(old.album, old.track));
  else if (old.track != st.position.track) m_post(hdmsg::kTrackMoved, PackPlace(old.album, old.track));
  // One message per option item that changed.
  struct Item {
    unsigned message;
    std::uint8_t CHdState::*field;
  };
  static constexpr Item kItems[] = {
      {hdmsg::kErrorByteChanged, &CHdState::errorByte},    {hdmsg::kFlagChanged, &CHdState::statusFlag},
      {hdmsg::kModeChanged, &CHdState::modeByte},          {hdmsg::kFirstOptionChanged, &CHdState::firstRecOption},
      {hdmsg::kLevelReport, &CHdState::levelSync},         {hdmsg::kSmartSpaceChanged, &CHdState::smartSpace},
      {hdmsg::kInputChanged, &CHdState::input},
  };
  // A field missing from the table changes silently, as secondRecOption and fifthRecOption do. A
  // new levelSync goes out as kLevelReport, the message that report 0x57 also uses.
  for (const Item& item : kItems)
    if (before.*item.field != st.*item.field) m_post(item.message, 0);
  // Two flags share one message, so a change of both is told once.
  if (before.protectedInput != st.protectedInput || before.noInputSignal != st.noInputSignal)
    m_post(hdmsg::kDigitalInputChanged, 0);
}

// Posts every time, even when the record equals the stored one.
void CHdI2cManager::StoreTrack(const HdItemRecord& item) {
  HdTrackRecord& t = m_state->track;
  t.album = item.w2;
  t.track = item.w5;
  t.trackCount = item.w7;
  // Four bytes, most significant first. The first is made unsigned before the shift by 24, which
  // could otherwise reach the sign bit of an int.
  t.time = CPlayTime(static_cast<std::int32_t>(static_cast<std::uint32_t>(item.p9) << 24 | item.p10 << 16 |
                                              item.p11 << 8 | item.p12));
  t.flag = item.p1;
  m_post(hdmsg::kTrackRecord, 0);
}

// The counter is built from a fresh HdCounter, so fields that its kind does not use keep their
// defaults instead of values left by the previous kind.
void CHdI2cManager::StoreCounter(const std::uint8_t v[4]) {
  HdCounter c;
  c.kind = v[0];
  if (c.kind == 16) {
    c.word = static_cast<std::uint16_t>(v[1] << 8 | v[2]);
  } else if (v[1] == kCounterUnknown && v[2] == kCounterUnknown && v[3] == kCounterUnknown) {
    c.values[0] = c.values[1] = c.values[2] = kCounterNone;
  } else {
    c.values[0] = v[1];
    c.values[1] = v[2];
    c.values[2] = v[3];
  }
  // Compared before the new value is stored; a repeated counter posts nothing.
  const bool changed = !(c == m_state->counter);
  m_state->counter = c;
  if (changed) m_post(hdmsg::kCounterChanged, 0);
}

int CHdI2cManager::QueryCounter(int kind) {
  std::uint8_t v[4];
  const int rc = m_command->HdQuery28(kind, v);
  if (rc == 0) StoreCounter(v);
  return rc;
}

bool CHdI2cManager::OnDeviceEvent(std::uint16_t code, std::uint32_t param) {
  // The high byte must be 0x68 or 0x69: the address 0x60 with bit 3 set and the lowest bit
  // ignored.
  if (!m_command || (code >> 8 & 0xFE) != (kAddress | 0x08)) return false;
  // The parameter is read in two ways. Short reports carry their bytes in it directly; for longer
  // ones its low 16 bits are the sequence number under which the command object hands out the
  // record.
  const auto sequence = static_cast<std::uint16_t>(param);
  const auto p0 = static_cast<std::uint8_t>(param);
  const auto p1 = static_cast<std::uint8_t>(param >> 8);
  CHdState& st = *m_state;
  switch (code & kAddressBitIgnored) {
    case 0x6831: {
      const auto notice = static_cast<std::uint16_t>(p1 << 8 | p0);
      // Only the low byte decides whether the manager is told; a change in the high byte alone is
      // stored silently.
      if ((notice & 0xFF) != (st.notice & 0xFF)) {
        st.notice = notice;
        m_post(hdmsg::kNoticeChanged, 0);
      }
      st.notice = notice;
      return true;
    }
    case 0x6836:
      if (st.source != p0) {
        st.source = p0;
        m_post(hdmsg::kSourceChanged, 0);
      }
      return true;
    // The point's four bytes as they came, most significant first.
    case 0x6846: m_post(hdmsg::kReport46, param); return true;
    case 0x6850: {
      HdRecord50 r{};
      m_command->HdTakeEvent50(sequence, &r);
      return true;
    }
    case 0x6851: {
      std::uint8_t v[4];
      if (m_command->HdTakeEvent51(sequence, v) == 0) StoreCounter(v);
      return true;
    }
    case 0x6854: {
      std::uint8_t v[5];
      // A record that cannot be taken changes nothing, yet the event still counts as handled.
      if (m_command->HdTakeEvent54(sequence, v) == 0) {
        StoreTimeLeft(v);
        m_post(hdmsg::kTimeLeft, 0);
      }
      return true;
    }
    case 0x6857:
      st.levelWord = static_cast<std::uint16_t>(p0 << 8 | p1);
      m_post(hdmsg::kLevelReport, 0);
      return true;
    case 0x6870: {
      HdStatus s{};
      if (m_command->HdTakeEvent70(sequence, &s) == 0) MergeStatus(s);
      return true;
    }
    case 0x6871: {
      HdItemRecord item{};
      if (m_command->HdTakeEvent71(sequence, &item) == 0) StoreTrack(item);
      return true;
    }
    case 0x6872: {
      HdTableEvent e{};
      // Piece number 0 clears the map and other numbers fill it. Between the clearing and the
      // first piece with a bit set, IsAlbumPresent answers -1.
      if (m_command->HdTakeEvent72(sequence, &e) == 0 && e.b0 == 1) {
        if (e.b3 == 0) std::memset(st.presence, 0, sizeof st.presence);
        else StorePresencePiece(e.b3, e.record.bytes);
      }
      return true;
    }
    case 0x68A2: {
      HdRecordA2 r{};
      if (m_command->HdTakeEventA2(sequence, &r) == 0) StoreRange(r);
      return true;
    }
    case 0x68D1: {
      HdRecordD1 r{};
      if (m_command->HdTakeEventD1(sequence, &r) != 0) return true;
      // The old values are kept because both halves of the byte are compared after it is replaced.
      // The high half is posted unshifted: going from 0x21 to 0x31 posts kSynchroHigh with 0x30.
      const std::uint8_t old = st.synchroNibbles;
      const PlayState oldFirst = st.synchroState;
      st.synchroState = PlayStateFromByte(r.r0);
      st.synchroNibbles = r.r6;
      if ((old & 0x0F) != (r.r6 & 0x0F)) m_post(hdmsg::kSynchroLow, r.r6 & 0x0Fu);
      if ((old & 0xF0) != (r.r6 & 0xF0)) m_post(hdmsg::kSynchroHigh, r.r6 & 0xF0u);
      if (oldFirst != st.synchroState) m_post(hdmsg::kSynchroFirst, r.r0);
      return true;
    }
    // High byte first; the manager takes album 0 as a change that concerns every album.
    case 0x68C4: m_post(hdmsg::kAlbumChanged, static_cast<std::uint16_t>(p0 << 8 | p1)); return true;
    case 0x68CE: {
      HdRecordCE r{};
      if (m_command->HdTakeEventCE(sequence, &r) == 0) StoreRecLevel(r);
      m_post(hdmsg::kCeReport, 0);
      return true;
    }
    case 0x68C2: {
      HdRecordC2 r{};
      // Bit 7 of the first byte is masked off, and nothing is posted when the other seven bits are
      // zero. The four level bytes travel in one word, b1 at the top.
      if (m_command->HdTakeEventC2(sequence, &r) == 0 && (r.b0WithBit7 & 0x7F) != 0)
        m_post(hdmsg::kLevels, static_cast<std::uint32_t>(r.b1) << 24 | static_cast<std::uint32_t>(r.b2) << 16 |
                                   static_cast<std::uint32_t>(r.b3) << 8 | r.b4);
      return true;
    }
    default: return false;
  }
}

void CHdI2cManager::StoreRecLevel(const HdRecordCE& r) {
  m_state->recStep = r.w1;
  // The word is signed: 0xFFFE is kept as -2.
  m_state->recLevel = static_cast<std::int16_t>(r.w3);
}

// The input goes in the low half and the step in the high half: input 2 with step 18 gives
// 0x00120002.
int CHdI2cManager::SetRecLevelStep(int step) {
  return m_command->HdSendCE(1, m_state->input | static_cast<std::uint32_t>(step & 0xFFFF) << 16);
}

// Album 5 in a range that starts at 1 gives 0x00010005. The high half comes from the stored range,
// so that must have been read first.
std::uint32_t CHdI2cManager::AlbumWord(int album) const {
  return static_cast<std::uint32_t>(album & 0xFFFF) | static_cast<std::uint32_t>(m_state->range.firstAlbum & 0xFFFF) << 16;
}

int CHdI2cManager::AskAlbumRecord(int album, HdItemRecord* out) {
  for (int ask = 0; ask < kRecordAsks; ++ask) {
    const int rc = m_command->HdGetRecord(static_cast<std::uint32_t>(album), out);
    // A link error ends the asking at once, and album 0 accepts whichever album the reply names.
    if (rc != 0 || album == 0 || out->w2 == album) return rc;
  }
  *out = {};
  return lres::kNoResponse;
}

int CHdI2cManager::PlayItem(int album, int track, int form) {
  return m_command->HdSend50(AlbumWord(album), static_cast<std::uint32_t>(track), form);
}

int CHdI2cManager::WriteText(const std::string& text, int album, int track, int kind, int code) {
  // The limit is 255 bytes, not characters. Below, track 7 with kind 2 packs to 0x00020007.
  std::string buffer = text.substr(0, 255);
  const std::uint32_t b = static_cast<std::uint32_t>(track & 0xFFFF) | static_cast<std::uint32_t>(kind) << 16;
  const std::uint32_t c = static_cast<std::uint32_t>(code == 2 ? 105 : 9) | 5U << 16;
  return m_command->HdCmd98(AlbumWord(album), b, c, buffer);
}

namespace {
// The 32-bit words of opcodes 0x32 and 0x33: the form in the low byte and
// an album in the high half (both put on the wire by the command table).
std::uint32_t FormAndAlbum(int form, int album) {
  // Form 2 with album 4 gives 0x00040002.
  return static_cast<std::uint32_t>(form & 0xFF) | static_cast<std::uint32_t>(album & 0xFFFF) << 16;
}
std::uint32_t HighHalf(int album) { return static_cast<std::uint32_t>(album & 0xFFFF) << 16; }
}  // namespace

// The masks let the position 0xFFFF through unchanged; CHdManager::MoveTrack uses it for the end
// of an album.
int CHdI2cManager::EditTracks(int form, int album, int track, int toAlbum, int position) {
  return m_command->HdCmd33(FormAndAlbum(form, album), static_cast<std::uint32_t>(track & 0xFFFF), HighHalf(toAlbum),
                            static_cast<std::uint32_t>(position & 0xFFFF));
}

int CHdI2cManager::SetRange(int album, int first, int second) {
  return m_command->HdCmd32(FormAndAlbum(3, album), static_cast<std::uint32_t>(first & 0xFFFF), 0,
                            static_cast<std::uint32_t>(second & 0xFFFF));
}

int CHdI2cManager::QueryTrack(int album, int track, std::uint32_t* out) {
  return m_command->HdCmd32Ex(AlbumWord(album), static_cast<std::uint32_t>(track & 0xFFFF), out);
}

// Track 0 stands for the whole source album, as CHdManager::CopySelection uses it.
int CHdI2cManager::CopyTrack(int album, int track, int toAlbum, int position) {
  // a: 1 (a position is given) with the album in the high half; c: the
  // target album in the high half.
  return m_command->HdCmdA8(1U | static_cast<std::uint32_t>(album & 0xFFFF) << 16, static_cast<std::uint32_t>(track),
                            static_cast<std::uint32_t>(toAlbum & 0xFFFF) << 16, static_cast<std::uint32_t>(position));
}
