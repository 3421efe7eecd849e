/*
 * Runs one MD deck as a state machine that is driven from two sides: the request handlers
 * registered in the constructor change st_, and Tick carries play, recording, sound edits and
 * synchro retries forward in time. ReportChanges compares freshly built status, disc summary and
 * slot table with the copies last sent and reports the differences. Order matters in three places:
 * a divide needs the rehearsal that sets its point, undo needs a snapshot asked for before the
 * edit, and a synchro recording has to be marked as running before the changer is started, because
 * the changer's calls are checked against that mark.
 */
#include "sim/md_deck.h"

#include <algorithm>

#include "sim/system.h"

namespace sim {
namespace {

// Text units of a single-byte title (one per byte) and bytes of a
// double-byte title.
int Units(const std::string& s) { return int(s.size()); }

// Gives exactly n bytes: a shorter input is filled with zeros, a longer one is cut.
Bytes Padded(const Bytes& b, size_t n) {
  Bytes out = b;
  out.resize(n, 0);
  return out;
}

}  // namespace

// The disc the deck stands on lives in disc, not on the shelf, so its own slot number and 0 both
// lead there. For the other slots the number counts from 1, while the shelf index counts from 0.
// An empty slot and a number outside 1 to slots both give null.
const MdDisc* MdDeck::State::DiscIn(int n) const& {
  if (n == 0 || n == slot) return disc ? &*disc : nullptr;
  if (n < 1 || n > slots || !shelf[size_t(n - 1)]) return nullptr;
  return &*shelf[size_t(n - 1)];
}

const std::vector<MdTrack>& MdDeck::State::Tracks() const& {
  // One shared empty list, so that a reference can be returned even without a disc.
  static const std::vector<MdTrack> kNone;
  return disc ? disc->tracks : kNone;
}

// On a temporary State a pointer into it would dangle, so this overload hands out a copy. Inside
// the body the object is an lvalue, so the call below picks the pointer overload and does not
// recurse.
std::optional<MdDisc> MdDeck::State::DiscIn(int n) const&& {
  const MdDisc* disc = DiscIn(n);
  return disc != nullptr ? std::optional<MdDisc>(*disc) : std::nullopt;
}

std::vector<MdTrack> MdDeck::State::Tracks() const&& { return Tracks(); }

std::vector<std::string> MdDeck::State::Titles() const {
  std::vector<std::string> out;
  for (const MdTrack& t : Tracks()) out.push_back(t.title);
  return out;
}

// Sets the deck up from the profile, takes the first copies for change detection, then registers
// one handler for each opcode. The handlers outlive the constructor, so they capture its local
// values and helper lambdas by copy.
MdDeck::MdDeck(System& sys, const Profile& p, int deck)
    : Unit(sys, deck == 0 ? kAddrMdA : kAddrMdB, deck == 0 ? "MD-A" : "MD-B"), deck_(deck) {
  SetVersion(p.md_version[size_t(deck)]);
  GateReports();
  st_.disc = p.md[size_t(deck)];
  st_.slots = p.md_slots[size_t(deck)];
  // Further discs go to slots 2 and 3 (indexes 1 and 2); the first disc is already in the deck.
  for (size_t i = 0; i < 2; ++i) st_.shelf[i + 1] = p.md_more[size_t(deck)][i];
  if (!st_.disc) {
    st_.play_state = kNoDisc;
    st_.ready = 0;
  }
  switch (p.md_start[size_t(deck)]) {
    case Profile::MdStart::Recording:
      if (st_.disc) {
        st_.play_state = kRecordPause;
        BeginRecording();
      }
      break;
    case Profile::MdStart::SfEdit: st_.s2 = 4; break;
    case Profile::MdStart::PcMode: st_.pc_mode = 1; break;
    case Profile::MdStart::Normal: break;
  }
  st_.levels.fill(0x0100);
  synchro_key_ms_ = p.md_synchro_key_ms[size_t(deck)];
  // Taken after the start mode is applied, so that a deck starting in a recording or an S.F Edit
  // does not report its start state as a change.
  reported_status_ = StatusBytes();
  reported_toc_ = TocBytes();
  reported_table_ = TableBytes();
  reported_track_ = st_.track;

  // A profile that gives its own information bytes has them sent unchanged; the slot count is
  // filled in for the default block alone.
  Bytes info = p.md_info;
  if (info.empty()) {
    // One disc, no feature bits, version byte 1; inputs: optical 1 and
    // the first analog input.
    info = {0, 1, 0, 0, 0, 0x01, 0, 0, 0, 0x11, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
    info[1] = uint8_t(st_.slots);
  }
  On(0x22, [this, info](const Request&) { Reply(0x61, info); });
  On(0x6A, [this](const Request&) {
    const std::string& m = sys_.profile().model;
    Reply(0x6A, Padded(Bytes(m.begin(), m.end()), 16));
  });
  On(0x0F, [this](const Request&) { Reply(0x70, StatusBytes()); });
  On(0x0E, [this](const Request& r) { Reply(0x71, TocBytes(r.p16(0) ? r.p16(0) : st_.slot)); });
  On(0x72, [this](const Request&) { Reply(0x72, TableBytes()); });
  // A track that does not exist is answered too, with 0xFF as hours, minutes and seconds. For one
  // that exists, protection clears bit 7 of byte 6 and the mode takes off 2 a step: unprotected
  // mode 1 gives 0xC4. Byte 7 is the rest of the second in 86ths, so 500 ms gives 43.
  On(0xAA, [this](const Request& r) {
    Bytes out = {r.p(0), r.p(1), r.p(2), 0xFF, 0xFF, 0xFF, 0xC6, 0};
    if (const MdTrack* t = TrackIn(r.p16(0), r.p(2))) {
      Hms h = ToHms(t->ms);
      out[3] = h.h, out[4] = h.m, out[5] = h.s;
      out[6] = uint8_t((t->protect ? 0x46 : 0xC6) - 2 * t->mode);
      out[7] = uint8_t((t->ms % 1000) * 86 / 1000);
    }
    Reply(0xAA, out);
  });
  On(0x45, [this](const Request& r) {
    Bytes out = {r.p(0), r.p(1), r.p(2), 0xFF, 0xFF, 0xFF, 0};
    if (const MdTrack* t = TrackIn(r.p16(0), r.p(2))) {
      Hms h = ToHms(t->ms);
      out[3] = h.h, out[4] = h.m, out[5] = h.s;
      out[6] = uint8_t(t->mode);
    }
    Reply(0x62, out);
  });
  On(0x54, [this](const Request& r) {
    const MdDisc* disc = st_.DiscIn(r.p16(0));
    if (!disc) return NotNow(r);
    Hms h = ToHms(RemainingMs(*disc));
    Reply(0x54, {r.p(0), r.p(1), h.h, h.m, h.s});
  });
  // Pieces count from 1 and hold 16 bytes. A title of 20 bytes fills piece 1 and puts 4 bytes and
  // 12 zeros in piece 2; a later piece, an empty title or a missing track gives 16 zeros rather
  // than a refusal.
  On(0x48, [this](const Request& r) {
    std::string text;
    if (const MdDisc* disc = st_.DiscIn(r.p16(0))) {
      bool wide = r.p(3) != 0;
      if (r.p(2) == 0) text = wide ? disc->title2 : disc->title;
      else if (const MdTrack* t = TrackIn(r.p16(0), r.p(2))) text = wide ? t->title2 : t->title;
    }
    int piece = std::max<int>(1, r.p(4));
    Bytes out = Padded(r.params, 5);
    out.resize(5);
    for (size_t i = 0; i < 16; ++i) {
      size_t at = size_t(piece - 1) * 16 + i;
      out.push_back(at < text.size() ? uint8_t(text[at]) : 0);
    }
    Reply(0x48, out);
  });
  On(0x97, [this](const Request& r) {
    if (!st_.disc || OtherSlot(r) || r.p(2) > TrackCount()) return NotNow(r);
    int cap = CapacityFor(r.p(2), r.p(3) != 0);
    Reply(0x97, {r.p(0), r.p(1), r.p(2), r.p(3), uint8_t(cap >> 8), uint8_t(cap)});
  });
  On(0x98, [this](const Request& r) { OnWriteTitle(r); });
  On(0x28, [this](const Request& r) {
    if (!st_.disc) return NotNow(r);
    Reply(0x51, TimeBytes());
  });
  // 0xFF asks for the setting, so it cannot be stored as one.
  On(0xC8, [this](const Request& r) {
    if (r.p(0) == 0xFF) Reply(0xC8, {st_.group_setting});
    else st_.group_setting = r.p(0);
  });
  On(0xCA, [this](const Request& r) {
    if (r.p(0) == 0xFF) return Reply(0xCA, {st_.pc_mode});
    st_.pc_mode = r.p(0);
    if (sys_.front_panel()) Report(0xCA, {st_.pc_mode});
  });
  On(0x3E, [this](const Request& r) { st_.remote_mode = r.p(0); });
  On(0xA0, [this](const Request& r) {
    st_.option = r.p(0);
    st_.rec_mode = r.p(1) & 3;
    Reply(0x70, StatusBytes());
  });
  On(0xA1, [this](const Request& r) { st_.play_mode = r.p(0); });
  On(0xC7, [this](const Request& r) { st_.play_mode = r.p(0); });
  // Settings: answered to the PC, reported when changed on the deck.
  auto answer = [this](uint8_t op, const Bytes& b, bool changed) {
    Reply(op, b);
    if (changed && sys_.front_panel()) Report(op, b);
  };
  // A first byte of 1 sets the fader, others just read it; a selector other than 2 counts as 1.
  On(0x74, [this, answer](const Request& r) {
    uint8_t which = r.p(1) == 2 ? 2 : 1;
    if (r.p(0) == 1) st_.fader[which] = r.p(2);
    answer(0x74, {which, st_.fader[which]}, r.p(0) == 1);
  });
  On(0x57, [this, answer](const Request& r) {
    if (r.p(0) == 1) st_.sync_level = r.p(1);
    answer(0x57, {st_.sync_level}, r.p(0) == 1);
  });
  // The low nibble picks the stored level while the reply repeats the input byte as asked: input
  // 0x13 reads entry 3 and is answered as 0x13.
  auto level = [this](uint8_t input) {
    uint16_t v = st_.levels[input & 0x0F];
    return Bytes{input, uint8_t(v >> 8), uint8_t(v), 0, 0};
  };
  On(0xC4, [this, level](const Request& r) { Reply(0xCE, level(r.p(0))); });
  On(0xCE, [this, level, answer](const Request& r) {
    st_.levels[r.p(0) & 0x0F] = r.p16(1);
    answer(0xCE, level(r.p(0)), true);
  });
  On(0xC2, [this](const Request& r) {
    st_.level_reports = r.p(0);
    level_ms_ = 0;
  });
  On(0xCD, [this](const Request& r) { st_.input = r.p(0) & 0x0F; });
  On(0xD1, [this](const Request& r) { OnSynchro(r); });
  for (uint8_t op : {0xC0, 0xE4, 0x0B, 0x2E}) On(op, [](const Request&) {});
  On(0x2F, [this](const Request&) { sys_.PowerOff(); });

  // Transport.
  On(0x00, [this](const Request& r) {
    if (!st_.disc || Busy()) return NotNow(r);
    if (st_.play_state == kRecordPause) return BeginRecording();
    if (st_.play_state == kRecord || st_.play_state == kPlay) return;
    if (st_.play_state == kPause) {
      st_.play_state = kPlay;
      return;
    }
    if (TrackCount() == 0) return NotNow(r);
    StartPlay(st_.track ? st_.track : 1, false);
  });
  On(0x01, [this](const Request& r) {
    if (Busy()) return NotNow(r);
    Stop();
  });
  On(0x03, [this](const Request& r) {
    if (Busy()) return NotNow(r);
    switch (st_.play_state) {
      case kPlay: st_.play_state = kPause; break;
      case kPause: st_.play_state = kPlay; break;
      case kRecord:
        st_.play_state = kRecordPause;
        // With no recording track, the next BeginRecording opens a new track, so a pause splits
        // the recording.
        st_.rec_track = 0;
        reported_toc_.clear();  // the finished track: its disc summary goes out
        break;
      case kRecordPause: BeginRecording(); break;
      default:
        if (TrackCount() == 0) return NotNow(r);
        StartPlay(st_.track ? st_.track : 1, true);
    }
  });
  // Standby only prepares: no track is added to the disc until BeginRecording runs. A missing or
  // protected disc, or one without time left, is refused here, before the state changes.
  On(0x07, [this](const Request& r) {
    if (!st_.disc || st_.disc->write_protected || RemainingMs() <= 0 || Busy()) return NotNow(r);
    if (st_.play_state == kRecord || st_.play_state == kRecordPause) return;
    if (st_.s2 == 4) EndSfEdit();
    st_.play_state = kRecordPause;
    st_.track = 0;
    st_.pos_ms = 0;
    st_.search = 0;
    st_.rec_track = 0;
    // The deck records the function the stereo plays: it does not take
    // the function as playing does.
    Report(0x07, {});  // ready to record
  });
  // During a recording the key closes the current track and opens the next; otherwise it steps on,
  // and does nothing on the last track.
  On(0x08, [this](const Request&) {
    if (st_.play_state == kRecord) {
      st_.rec_track = 0;
      BeginRecording();
    } else if (st_.track > 0 && st_.track < TrackCount()) {
      ++st_.track;
      st_.pos_ms = 0;
    }
  });
  // More than 3 seconds into a track the key returns to its start. At 2000 ms on track 3 it goes
  // to track 2, while track 1 just starts again.
  On(0x09, [this](const Request&) {
    if (st_.track <= 0 || st_.play_state == kRecord) return;
    if (st_.pos_ms > 3000 || st_.track == 1) st_.pos_ms = 0;
    else --st_.track, st_.pos_ms = 0;
  });
  On(0x12, [this](const Request&) { if (st_.track > 0) st_.search = 1; });
  On(0x13, [this](const Request&) { if (st_.track > 0) st_.search = -1; });
  On(0x1F, [this](const Request&) { st_.search = 0; });
  // A request for another slot changes the disc first, so the track number below is checked
  // against the new disc. During a recording such a change is refused, and the disc stays where it
  // is.
  On(0x50, [this](const Request& r) {
    if (OtherSlot(r)) {
      if (r.p16(0) > st_.slots || Busy() || st_.play_state == kRecord || st_.play_state == kRecordPause)
        return NotNow(r);
      ChangeSlot(r.p16(0));
      if (r.p(2) == 0) return;  // the deck stands on the new disc
    }
    if (!st_.disc || r.p(2) < 1 || r.p(2) > TrackCount() || Busy()) return NotNow(r);
    st_.run_first = st_.run_last = 0;
    StartPlay(r.p(2), r.p(3) != 0);
  });
  // Plays a run of tracks whose ends may come in either order. On a disc of 4 tracks, ends 5 and 2
  // give the run 2 to 4, and a start at track 1 is moved to 2.
  On(0xC9, [this](const Request& r) {
    int start = r.p(3), a = r.p(4), b = r.p(5);
    if (!st_.disc || start < 1 || start > TrackCount() || Busy()) return NotNow(r);
    if (a >= 1 && b >= 1) {
      st_.run_first = std::min(a, b);
      st_.run_last = std::min(std::max(a, b), TrackCount());
      if (start < st_.run_first || start > st_.run_last) start = st_.run_first;
    } else {
      st_.run_first = st_.run_last = 0;
    }
    StartPlay(start, r.p(0) != 0);
  });
  // One key both ejects and loads, depending on whether a disc is in. Stop runs first, while the
  // state still tells whether something was playing or recording. The undo snapshot goes because
  // it is a copy of the disc that was in the deck.
  On(0x04, [this](const Request& r) {
    if (Busy()) return NotNow(r);
    Stop();
    if (st_.disc) {
      st_.ejected = std::move(st_.disc);
      // Moving out of an optional leaves it holding a moved-from value, so the reset is what makes
      // the deck empty.
      st_.disc.reset();
      st_.play_state = kNoDisc;
      st_.ready = 0;
    } else if (st_.ejected) {
      st_.disc = std::move(st_.ejected);
      st_.ejected.reset();
      st_.play_state = kStop;
      st_.ready = 2;
    }
    undo_.reset();
    st_.undo_ready = false;
  });

  // Edits.
  On(0x32, [this](const Request& r) { OnCheck(r); });
  // The divide point moved: the deck reports where it now stands (the
  // asked point, or the track's end when it lies beyond).
  On(0x46, [this](const Request& r) {
    // Without a divide rehearsal there is no point to move, and the request passes without an
    // answer.
    if (st_.divide_ms < 0) return;
    MdTrack* t = RehearsalTrack();
    if (!t) return;
    const int64_t asked = AddressMs(r.p16(0), r.p(2), r.p(3), t->mode);
    st_.divide_ms = std::min<int64_t>(asked, t->ms);
    // The rehearsal plays from the new point.
    if (st_.play_state == kPlay && st_.track == st_.rehearsal_track) st_.pos_ms = st_.divide_ms;
    Report(0x46, asked <= t->ms ? Bytes{r.p(0), r.p(1), r.p(2), r.p(3)} : Address(t->ms, t->mode));
  });
  On(0x33, [this](const Request& r) { OnEdit(r); });
  On(0x34, [this](const Request&) {
    EndRehearsal();
    if (st_.s2 == 4) EndSfEdit();
  });
  On(0x37, [this](const Request& r) {
    // Asking for A first starts the rehearsal afresh on the current track.
    if (r.p(0) == 0 && st_.ab_ms[0] < 0) EndRehearsal();
    MdTrack* t = RehearsalTrack();
    if (!t || !CanEdit()) return NotNow(r);
    // A point not set yet gets a default: A is where the deck stands, B is 10 seconds after A or
    // the track's end if that comes first. With A at 4000 ms, B becomes 14000. A point already set
    // is told again unchanged.
    int which = r.p(0) ? 1 : 0;
    if (st_.ab_ms[which] < 0)
      st_.ab_ms[which] = which == 0 ? st_.pos_ms : std::min<int64_t>(t->ms, std::max<int64_t>(st_.ab_ms[0], 0) + 10000);
    Bytes a = Address(st_.ab_ms[which], t->mode);
    Reply(0x38, {uint8_t(which), a[0], a[1], a[2], a[3]});
  });
  On(0x38, [this](const Request& r) {
    if (MdTrack* t = RehearsalTrack())
      st_.ab_ms[r.p(0) ? 1 : 0] = std::min<int64_t>(AddressMs(r.p16(1), r.p(3), r.p(4), t->mode), t->ms);
  });
  On(0x39, [this](const Request& r) { OnAbErase(r); });
  // Copies the whole disc as it is now. The edit handlers take no copy themselves, so undo goes
  // back to this moment, across several edits if more than one followed.
  On(0xD3, [this](const Request& r) {
    if (!st_.disc) return NotNow(r);
    undo_ = st_.disc;
    st_.undo_ready = true;
    Reply(0x33, {0});
  });
  // Undo works once for a snapshot: the disc is put back and the copy is dropped, so a second
  // request is refused.
  On(0x35, [this](const Request& r) {
    if (!undo_ || !st_.disc) return NotNow(r);
    st_.disc = std::move(undo_);
    undo_.reset();
    st_.undo_ready = false;
    EditDone(true);
    Reply(0x33, {0});
  });
  On(0xCF, [this](const Request& r) { OnEraseSet(r); });
  On(0x90, [this](const Request& r) { OnSfStart(r); });
  On(0x91, [this](const Request& r) { OnSfApply(r); });
}

const MdTrack* MdDeck::TrackIn(int slot, int n) const {
  const MdDisc* disc = st_.DiscIn(slot);
  if (!disc || n < 1 || n > int(disc->tracks.size())) return nullptr;
  return &disc->tracks[size_t(n - 1)];
}

// Puts the current disc back into its slot and takes the other slot's.
void MdDeck::ChangeSlot(int slot) {
  // The deck has to stop while it still holds the old disc, since Stop works on the state of that
  // disc.
  Stop();
  st_.shelf[size_t(st_.slot - 1)] = std::move(st_.disc);
  st_.disc = std::move(st_.shelf[size_t(slot - 1)]);
  // The disc now lives in the deck; a moved-from value left here would still count as a disc on
  // the shelf.
  st_.shelf[size_t(slot - 1)].reset();
  st_.slot = slot;
  st_.play_state = st_.disc ? kStop : kNoDisc;
  st_.ready = st_.disc ? 2 : 0;
  undo_.reset();
  st_.undo_ready = false;
}

// The pointer leads into the track list, so it must not be used after a track has been added,
// inserted or erased.
MdTrack* MdDeck::Track(int n) {
  if (!st_.disc || n < 1 || n > TrackCount()) return nullptr;
  return &st_.disc->tracks[size_t(n - 1)];
}

// Turns a time into a disc address, counting in steps of 11.61 ms times the mode's factor, with
// 176 steps to a cluster and 11 to a pair of sectors. At factor 1, 60000 ms is step 5167: cluster
// 29, 63 steps left over, so sector 10 and group 8. Fractions are dropped, so the address may lie
// slightly before the time.
Bytes MdDeck::Address(int64_t ms, int mode) {
  int64_t n = ms * 100 / (1161 * ModeFactor(mode));
  int cluster = int(n / 176);
  int sector = int(n % 176 / 11 * 2);
  int group = int(n % 176 % 11);
  return {uint8_t(cluster >> 8), uint8_t(cluster), uint8_t(sector), uint8_t(group)};
}

// The reverse of Address. It counts in half steps because one sector is 5.5 steps: cluster 29,
// sector 10, group 8 gives 10334 halves, or step 5167, which is 59988 ms at factor 1.
int64_t MdDeck::AddressMs(uint16_t cluster, uint8_t sector, uint8_t group, int mode) {
  int64_t n = (int64_t(cluster) * 352 + sector * 11 + group * 2) / 2;
  return n * 1161 * ModeFactor(mode) / 100;
}

// Each track is charged by the space it takes at its own mode, and the rest is converted to the
// mode now set for recording. An 80 minute disc with a 10 minute track of factor 2 has used 5
// minutes; the 75 left are 150 minutes when recording at factor 2.
int64_t MdDeck::RemainingMs(const MdDisc& disc) const {
  int64_t used = 0;  // in SP milliseconds
  for (const MdTrack& t : disc.tracks) used += t.ms / ModeFactor(t.mode);
  int64_t free_sp = int64_t(disc.capacity_min) * 60000 - used;
  return std::max<int64_t>(0, free_sp * ModeFactor(st_.rec_mode));
}

// ReportChanges compares these bytes as a whole, so a change in one of them sends the full status.
// The mode shown is that of the current track, or the recording mode when the deck stands on none.
Bytes MdDeck::StatusBytes() const {
  uint8_t mode_here = st_.rec_mode;
  if (st_.disc && st_.track >= 1 && st_.track <= TrackCount())
    mode_here = uint8_t(st_.disc->tracks[size_t(st_.track - 1)].mode);
  // A deck that heads the system (no main unit) shows track 1 at rest: for
  // such a deck a status with track 0 tells the PC that the deck left PC
  // control. In recording standby it shows the track it is about to record,
  // after the disc's last: a track inside the disc would be one to record
  // over.
  int track = st_.track;
  if (track == 0 && sys_.main() == nullptr) track = st_.play_state == kRecordPause && st_.disc ? TrackCount() + 1 : 1;
  return {uint8_t(st_.disc ? st_.slot >> 8 : 0),
          uint8_t(st_.disc ? st_.slot : 0),
          uint8_t(track),
          st_.s0,
          st_.play_state,
          st_.s2,
          mode_here,
          st_.play_mode,
          st_.option,
          st_.rec_mode,
          uint8_t(st_.input | st_.input_flags),
          st_.ready,
          st_.condition};
}

// A slot without a disc gives its number followed by zeros, so byte 2 tells an empty slot from an
// empty disc.
Bytes MdDeck::TocBytes(int slot) const {
  Bytes b(13, 0);
  b[0] = uint8_t(slot >> 8);
  b[1] = uint8_t(slot);
  const MdDisc* disc = st_.DiscIn(slot);
  if (!disc) return b;
  int64_t total = 0;
  for (const MdTrack& t : disc->tracks) total += t.ms;
  Hms h = ToHms(total);
  b[2] = 1;  // recordable disc
  b[3] = 1;
  b[4] = uint8_t(disc->tracks.size());
  b[5] = h.h, b[6] = h.m, b[7] = h.s;
  b[8] = uint8_t(disc->language);
  b[9] = uint8_t((disc->write_protected ? 0x01 : 0x00) | (disc->disc_flag ? 0x02 : 0x00));
  return b;
}

// Byte 0 names the slot the deck stands on (0 while no slot holds a disc),
// byte 1 the slots that hold a disc.
Bytes MdDeck::TableBytes() const {
  Bytes b(11, 0);
  // Slot n sets bit n-1: discs in slots 1 and 3 give 0x05.
  for (int n = 1; n <= st_.slots; ++n)
    if (st_.DiscIn(n)) b[1] = uint8_t(b[1] | 1 << (n - 1));
  b[0] = b[1] ? uint8_t(st_.slot) : 0;
  return b;
}

Bytes MdDeck::TimeBytes() const {
  if (st_.track <= 0) return {0, 0xFF, 0xFF, 0xFF, 0};
  Hms h = ToHms(st_.pos_ms);
  return {uint8_t(st_.track), h.h, h.m, h.s, 0};
}

// Track 0 is the disc's own title. Null means no disc or no such track; otherwise the pointer
// holds until the disc or its track list changes.
std::string* MdDeck::TitleSlot(int track, bool wide) {
  if (!st_.disc) return nullptr;
  if (track == 0) return wide ? &st_.disc->title2 : &st_.disc->title;
  MdTrack* t = Track(track);
  if (!t) return nullptr;
  return wide ? &t->title2 : &t->title;
}

// Single-byte and double-byte titles have separate budgets, each shared by the disc and its
// tracks. The old title of the item asked about is not counted, because the new one replaces it.
int MdDeck::CapacityFor(int track, bool wide) const {
  if (!st_.disc) return 0;
  const MdDisc& d = *st_.disc;
  int used = 0;
  auto count = [&](int n, const std::string& s) {
    if (n != track) used += Units(s);
  };
  count(0, wide ? d.title2 : d.title);
  for (size_t i = 0; i < d.tracks.size(); ++i)
    count(int(i + 1), wide ? d.tracks[i].title2 : d.tracks[i].title);
  int cap = (wide ? kText2Capacity : kTextCapacity) - used;
  return std::max(0, cap);
}

// A playing or paused deck may be edited. During a sound edit it may not, since that edit keeps
// its track by number and another edit could shift the numbers.
bool MdDeck::CanEdit() const {
  return st_.disc && !st_.disc->write_protected && st_.play_state != kRecord &&
         st_.play_state != kRecordPause && !st_.sf_applying;
}

// The run of tracks is left as it is, so callers that start a new selection set or clear it first.
void MdDeck::StartPlay(int track, bool pause) {
  st_.track = track;
  st_.pos_ms = 0;
  st_.search = 0;
  st_.play_state = pause ? kPause : kPlay;
  sys_.SourceStarted(address());
}

// Goes on with the track in rec_track, or adds one at the end of the disc when that is 0; callers
// wanting a fresh track clear it first. The undo snapshot is dropped, as restoring it would take
// the recording away.
void MdDeck::BeginRecording() {
  if (!st_.disc) return;
  if (st_.rec_track == 0) {
    MdTrack t;
    t.mode = st_.rec_mode;
    st_.disc->tracks.push_back(t);
    st_.rec_track = TrackCount();
  }
  st_.track = st_.rec_track;
  st_.pos_ms = st_.disc->tracks[size_t(st_.rec_track - 1)].ms;
  st_.play_state = kRecord;
  undo_.reset();
  st_.undo_ready = false;
}

// Brings the deck to rest from whatever state it is in and also ends an S.F Edit and the run of
// tracks. The 0x01 report goes out only if something was playing, paused or recording, which has
// to be noted before the state is cleared. Clearing the copy of the disc summary makes the next
// ReportChanges send it even when it is unchanged.
void MdDeck::Stop() {
  bool was = st_.play_state == kPlay || st_.play_state == kPause || st_.play_state == kRecord ||
             st_.play_state == kRecordPause;
  // A recording ends with the disc summary of its last track.
  if (st_.play_state == kRecord || st_.play_state == kRecordPause) reported_toc_.clear();
  st_.search = 0;
  st_.pos_ms = 0;
  st_.track = 0;
  st_.rec_track = 0;
  st_.run_first = st_.run_last = 0;
  if (st_.s2 == 4) st_.s2 = 0;
  st_.sf_applying = false;
  st_.sf_percent = -1;
  if (st_.play_state != kNoDisc) st_.play_state = kStop;
  if (was) Report(0x01, {});
  if (st_.sync_state == 5 && !ending_synchro_) {
    // Stopped before the changer's program ended.
    st_.sync_state = 0;
    sys_.SynchroCancelled();
    Report(0xD1, {0, st_.sync_speed, 0, 0});
  }
}

// In synchro the recorded track grows by what the changer has played. A full disc stops the deck,
// and Stop then cancels the changer's program as well.
void MdDeck::SynchroRecorded(int ms) {
  MdTrack* t = Track(st_.rec_track);
  if (!t || st_.play_state != kRecord) return;
  if (RemainingMs() <= 0) return Stop();
  t->ms += ms;
  st_.pos_ms = t->ms;
}

void MdDeck::SynchroNextTrack() {
  if (st_.play_state != kRecord) return;
  st_.rec_track = 0;
  BeginRecording();
}

// The state is cleared before Stop, so Stop does not cancel a program that has already ended; the
// flag also keeps a second call out while this one runs. The report with 4 goes out just for a
// finished program, and the idle report closes both cases.
void MdDeck::SynchroEnded(bool finished) {
  if (st_.sync_state != 5 || ending_synchro_) return;
  ending_synchro_ = true;
  if (finished) Report(0xD1, {1, st_.sync_speed, 0, 4});
  st_.sync_state = 0;
  Stop();
  Report(0xD1, {0, st_.sync_speed, 0, 0});
  ending_synchro_ = false;
}

void MdDeck::SynchroRetry(uint8_t code) {
  if (st_.sync_state != 5 || retry_ms_ >= 0) return;  // one retry at a time
  retry_ms_ = 1000;
  retry_code_ = code;
}

// The retry: the track being recorded goes, the disc summary without it
// follows the retry's report, and the track is recorded again.
void MdDeck::TickRetry(int step_ms) {
  // A negative timer means no retry is pending. In steps of 50 ms, the 1000 ms run out on the 20th
  // tick.
  if (retry_ms_ < 0 || (retry_ms_ -= step_ms) > 0) return;
  retry_ms_ = -1;
  // The recording may have been stopped while the timer ran; the retry then lapses.
  if (st_.sync_state != 5 || st_.play_state != kRecord || !Track(st_.rec_track)) return;
  EraseTrack(st_.rec_track);
  st_.rec_track = 0;
  if (retry_code_ == 0x10) st_.sync_speed = 1;  // VRTQ: at normal speed
  Report(0xD1, {1, st_.sync_speed, 0, 3});
  // Storing the copy along with the report keeps ReportChanges from sending the same summary
  // again.
  reported_toc_ = TocBytes();
  Report(0x71, reported_toc_);
  sys_.SynchroRestartTrack();
  BeginRecording();
  reported_toc_ = TocBytes();
  Report(0x71, reported_toc_);
}

// 0xD1 a, speed, c, mode: synchro recording with the changer.
void MdDeck::OnSynchro(const Request& r) {
  // Mode 1 arms, 3 starts what was armed, 0 and 5 stop, and other modes ask for the state. A start
  // without arming is refused.
  uint8_t a = r.p(0), speed = r.p(1), c = r.p(2);
  bool can_record = st_.disc && !st_.disc->write_protected && RemainingMs() > 0 &&
                    st_.play_state != kRecord && st_.play_state != kRecordPause;
  switch (r.p(3)) {
    case 1:
      if (!can_record || st_.sync_state == 5 || !sys_.SynchroReady()) return NotNow(r);
      st_.sync_state = 2;
      st_.sync_speed = speed;
      Reply(0xD1, {a, speed, c, 2});
      return;
    case 3:
      if (st_.sync_state != 2 || !can_record || Busy()) return NotNow(r);
      if (st_.play_state == kPlay || st_.play_state == kPause) Stop();
      if (st_.s2 == 4) EndSfEdit();
      st_.rec_track = 0;
      BeginRecording();
      // Set before the changer starts, because SynchroEnded and SynchroRetry ignore calls in other
      // states.
      st_.sync_state = 5;
      if (!sys_.StartSynchro(*this, name())) {
        // Back to 0 before Stop, which would otherwise cancel and report a program that did not
        // start.
        st_.sync_state = 0;
        Stop();
        return NotNow(r);
      }
      Report(0xD1, {1, st_.sync_speed, 0, 5});
      return;
    case 0:
    case 5:
      // Stop has to see state 5 to cancel the changer, so the state is cleared after it.
      if (st_.sync_state == 5) Stop();
      st_.sync_state = 0;
      Reply(0xD1, {0, st_.sync_speed, c, 0});
      return;
    default: Reply(0xD1, {a, speed, c, st_.sync_state}); return;
  }
}

// ---------------------------------------------------------------- S.F Edit

bool MdDeck::SfWindow(const Bytes& rec, int& track, int64_t& start, int64_t& end) {
  // Works out the track and the window in milliseconds, and returns false for a protected track, a
  // mode of 2 or more or an unknown kind. Points left to the deck give 5 seconds at the matching
  // end: on a track of 200000 ms a fade-in covers 0 to 5000, a fade-out 195000 to 200000. Callers
  // pass at least 10 bytes.
  track = rec[1] ? rec[1] : st_.track;
  const MdTrack* t = Track(track);
  if (!t || t->protect || t->mode >= 2 || rec[0] > 2) return false;
  if (rec[0] == 0) {  // level shift: the whole track
    start = 0;
    end = t->ms;
    return true;
  }
  auto at = [&](uint16_t cluster, uint8_t sector, uint8_t group) -> int64_t {
    if (cluster == 0xFFFE) return -1;  // the deck's choice
    if (cluster == 0xFFFF) return t->ms;
    return std::min<int64_t>(AddressMs(cluster, sector, group, t->mode), t->ms);
  };
  start = at(uint16_t(rec[2] << 8 | rec[3]), rec[4], rec[5]);
  end = at(uint16_t(rec[6] << 8 | rec[7]), rec[8], rec[9]);
  if (rec[0] == 1) {
    if (start < 0) start = 0;
    if (end < 0) end = std::min<int64_t>(start + 5000, t->ms);
  } else {
    if (end < 0) end = t->ms;
    if (start < 0) start = std::max<int64_t>(0, end - 5000);
  }
  // An end before the start leaves an empty window instead of a negative one.
  if (end < start) end = start;
  return true;
}

// Starts or changes the trial of a sound edit; the track itself stays as it is until OnSfApply. A
// request without a track number gets two answers, first its own bytes and then the window with
// the track filled in.
void MdDeck::OnSfStart(const Request& r) {
  if (!CanEdit() || st_.play_state == kPause) return NotNow(r);
  Bytes rec = Padded(r.params, 11);
  rec.resize(11);
  if (rec[1] == 0 && st_.track == 0) {
    // No track to try yet: the request is taken as it is.
    st_.s2 = 4;
    st_.sf_steps.push_back(rec);
    st_.sf_window = rec;
    sf_track_ = 0;
    Reply(0x90, rec);
    Reply(0x90, rec);
    return;
  }
  int track = 0;
  int64_t start = 0, end = 0;
  if (!SfWindow(rec, track, start, end)) return NotNow(r);
  const MdTrack& t = *Track(track);
  st_.s2 = 4;
  st_.sf_steps.push_back(rec);
  // The answer: the points as they were asked for, the deck's own choice
  // where the request left them to it.
  Bytes window = {rec[0], uint8_t(track)};
  for (size_t at : {size_t(2), size_t(6)}) {
    // 0xFFFE and 0xFFFF are markers, not addresses, so the answer carries the point they came to.
    // Ordinary points go back byte for byte, without the rounding of a conversion.
    bool special = rec[at] == 0xFF && rec[at + 1] >= 0xFE;
    Bytes a = special ? Address(at == 2 ? start : end, t.mode) : Bytes(rec.begin() + long(at), rec.begin() + long(at + 4));
    window.insert(window.end(), a.begin(), a.end());
  }
  window.push_back(rec[10]);
  st_.sf_window = window;
  sf_track_ = track;
  sf_start_ms_ = start;
  sf_end_ms_ = end;
  if (rec[1] == 0) Reply(0x90, rec);
  Reply(0x90, window);
  // The deck plays the window while the program tries it.
  if (st_.play_state != kPlay || st_.track != track || st_.pos_ms < start || st_.pos_ms >= end) {
    // Reached when the deck is not already playing inside the window, so changing the edit's
    // parameter does not start the trial over.
    st_.track = track;
    st_.pos_ms = start;
    st_.search = 0;
    st_.play_state = kPlay;
  }
}

// Needs a trial to be running and no edit in progress. The window is worked out again from this
// request, whose zero track number stands for the track of the trial; if that fails, 0xFE is
// reported and the edit ends. From here TickSf carries the work on.
void MdDeck::OnSfApply(const Request& r) {
  if (st_.s2 != 4 || st_.sf_applying) return;
  Bytes rec = Padded(r.params, 11);
  rec.resize(11);
  st_.sf_steps.push_back(rec);
  if (rec[1] == 0) rec[1] = uint8_t(sf_track_);
  int track = 0;
  int64_t start = 0, end = 0;
  if (!st_.disc || !SfWindow(rec, track, start, end)) {
    Report(0x91, {rec[0], rec[1], 0xFE});
    return EndSfEdit();
  }
  sf_kind_ = rec[0];
  sf_param_ = rec[10];
  sf_track_ = track;
  sf_start_ms_ = start;
  sf_end_ms_ = end;
  // The trial ends; the deck works on the track by itself.
  bool was = st_.play_state == kPlay || st_.play_state == kPause;
  // The transport is reset here rather than through Stop, which would also clear s2; the deck
  // stays in S.F Edit until the work is done.
  st_.search = 0;
  st_.pos_ms = 0;
  st_.track = 0;
  st_.play_state = kStop;
  if (was) Report(0x01, {});
  st_.sf_applying = true;
  st_.sf_percent = 0;
  sf_ms_ = 0;
  Report(0x91, {sf_kind_, uint8_t(sf_track_), 0});
}

// Play is noted and the edit's fields are cleared first; the trial's playback then ends through
// Stop, with its usual report.
void MdDeck::EndSfEdit() {
  bool playing = st_.play_state == kPlay || st_.play_state == kPause;
  st_.s2 = 0;
  st_.sf_applying = false;
  st_.sf_percent = -1;
  if (playing) Stop();
}

// Progress goes up by 10 per cent with each full second: 3400 ms gives 30, and the work is done at
// 10000 ms. Steps within the same second send nothing.
void MdDeck::TickSf(int step_ms) {
  if (!st_.sf_applying) return;
  sf_ms_ += step_ms;
  int percent = int(std::min<int64_t>(100, sf_ms_ / 1000 * 10));
  if (percent == st_.sf_percent) return;
  st_.sf_percent = percent;
  Report(0x91, {sf_kind_, uint8_t(sf_track_), uint8_t(percent)});
  if (percent < 100) return;
  // The change reaches the track only at 100 per cent. For a level shift the parameter is a signed
  // byte, so 0xFE takes 2 dB off, and the sum stays within -12 to 12.
  if (MdTrack* t = Track(sf_track_)) {
    switch (sf_kind_) {
      case 0: t->level_db = std::clamp(t->level_db + int8_t(sf_param_), -12, 12); break;
      case 1: t->fade_in = {int(sf_start_ms_), int(sf_end_ms_), sf_param_}; break;
      default: t->fade_out = {int(sf_start_ms_), int(sf_end_ms_), sf_param_}; break;
    }
  }
  ++st_.edits;
  // Undoing to the earlier snapshot would silently drop this sound edit too.
  undo_.reset();
  st_.undo_ready = false;
  Report(0x91, {sf_kind_, uint8_t(sf_track_), 0xFF});
  st_.sf_applying = false;
  st_.sf_percent = -1;
  st_.s2 = 0;
}

// Output levels every 200 ms while the PC asked for them.
void MdDeck::TickLevels(int step_ms) {
  if (!st_.level_reports) return;
  level_ms_ += step_ms;
  if (level_ms_ < 200) return;
  level_ms_ = 0;
  Bytes b = {st_.level_reports, 0x80, 0x80, 0x80, 0x80};  // -128 dB: silence
  if (st_.play_state == kPlay || st_.play_state == kRecord) {
    const MdTrack* t = Track(st_.track);
    int shift = t ? t->level_db : 0;
    // Fixed meter values moved by the track's level shift. With the shift kept within 12 either
    // way they stay between -26 and 6, which fits the signed byte.
    int8_t values[4] = {int8_t(-12 + shift), int8_t(-14 + shift), int8_t(-6 + shift), int8_t(-8 + shift)};
    for (int i = 0; i < 4; ++i) b[size_t(i + 1)] = uint8_t(values[i]);
  }
  Report(0xC2, b);
}

// The time sent is what is left for recording on the disc, not the position in the track.
Bytes MdDeck::TrackChangeBytes() const {
  Hms left = ToHms(RemainingMs());
  return {uint8_t(st_.slot >> 8), uint8_t(st_.slot), uint8_t(st_.track), left.h, left.m, left.s};
}

// The first call fixes the track for the whole rehearsal; later calls give the same one even if
// the deck has moved on, until EndRehearsal lets it go.
MdTrack* MdDeck::RehearsalTrack() {
  if (st_.rehearsal_track == 0) st_.rehearsal_track = st_.track;
  return Track(st_.rehearsal_track);
}

// Points are set to -1 for unset, since 0 is a real position.
void MdDeck::EndRehearsal() {
  st_.divide_ms = -1;
  st_.ab_ms[0] = st_.ab_ms[1] = -1;
  st_.rehearsal_track = 0;
}

// Keeps the rehearsal playing in a loop: a divide repeats the stretch after its point, and an A-B
// rehearsal returns from the track's end to A. Tick calls this before its end-of-track test, which
// would otherwise go to the next track or stop.
void MdDeck::HoldRehearsal(const MdTrack& t) {
  if (st_.rehearsal_track == 0 || st_.track != st_.rehearsal_track) return;
  if (st_.divide_ms >= 0) {
    if (st_.pos_ms >= std::min<int64_t>(st_.divide_ms + kRehearsalMs, t.ms)) st_.pos_ms = st_.divide_ms;
  } else if (st_.pos_ms >= t.ms) {
    st_.pos_ms = std::max<int64_t>(st_.ab_ms[0], 0);
  }
}

// The common end of an edit. It drops the rehearsal, whose track number and points may no longer
// fit, and corrects a current track that no longer exists. Callers that need the rehearsal's
// values must copy them first.
void MdDeck::EditDone(bool stop) {
  ++st_.edits;
  EndRehearsal();
  if (stop) Stop();
  if (st_.track > TrackCount()) st_.track = 0;
  if (sys_.front_panel()) Report(0xC4, {0, 0});
}

// Needs a disc and a number from 1 to the track count, which callers check. The later tracks move
// down by one.
void MdDeck::EraseTrack(int n) {
  st_.disc->tracks.erase(st_.disc->tracks.begin() + (n - 1));
}

// 0x32: 0,0,0 proposes a divide point; 3,a,b checks a combine.
void MdDeck::OnCheck(const Request& r) {
  if (r.p(0) == 3) {
    MdTrack* a = Track(r.p(1));
    MdTrack* b = Track(r.p(2));
    if (!CanEdit() || !a || !b || a == b || a->mode != b->mode || a->protect || b->protect)
      return NotNow(r);
    Reply(0x32, {3, r.p(1), r.p(2)});
    return;
  }
  EndRehearsal();
  MdTrack* t = RehearsalTrack();
  if (!CanEdit() || !t || t->protect) {
    // RehearsalTrack has just fixed a track; a refused check must not leave it held.
    EndRehearsal();
    return NotNow(r);
  }
  // The point proposed is an MD address: the deck keeps the point it tells.
  const Bytes at = Address(st_.pos_ms > 0 && st_.pos_ms < t->ms ? st_.pos_ms : t->ms / 2, t->mode);
  st_.divide_ms = AddressMs(uint16_t(at[0] << 8 | at[1]), at[2], at[3], t->mode);
  Reply(0x32, {r.p(0), r.p(1), r.p(2)});
  Reply(0x46, at);
}

// 0x33 sub-command: 0 divide, 1 erase (0 = all), 2 move, 3 combine.
void MdDeck::OnEdit(const Request& r) {
  // A refusal leaves the disc as it was: each branch makes its checks before its first change. The
  // single 0x33 at the end answers the edits that went through.
  if (!CanEdit()) return NotNow(r);
  std::vector<MdTrack>& tracks = st_.disc->tracks;
  int n = TrackCount();
  switch (r.p(0)) {
    case 0: {
      // The track the rehearsal holds, whatever the deck shows now.
      MdTrack* t = st_.divide_ms >= 0 ? Track(st_.rehearsal_track) : nullptr;
      if (!t || t->protect || st_.divide_ms <= 0 || st_.divide_ms >= t->ms) return NotNow(r);
      MdTrack second;
      second.mode = t->mode;
      // The second length is taken before the first is cut: 180000 ms divided at 60000 gives 60000
      // and 120000. Both come before the insert, which may move the list and leave t dangling.
      second.ms = int(t->ms - st_.divide_ms);
      t->ms = int(st_.divide_ms);
      // Kept in a local because EditDone clears the rehearsal track.
      int at = st_.rehearsal_track;
      tracks.insert(tracks.begin() + at, second);
      EditDone(false);
      st_.track = at + 1;
      st_.pos_ms = 0;
      if (st_.play_state == kPlay) st_.play_state = kPause;
      break;
    }
    case 1: {
      int t = r.p(1);
      if (t == 0) {
        // One protected track refuses the whole erase, so nothing is cleared until the list has
        // been gone through.
        for (const MdTrack& x : tracks)
          if (x.protect) return NotNow(r);
        tracks.clear();
        st_.disc->title.clear();
        st_.disc->title2.clear();
      } else {
        if (t > n || tracks[size_t(t - 1)].protect) return NotNow(r);
        EraseTrack(t);
      }
      EditDone(true);
      break;
    }
    case 2: {
      int from = r.p(1), to = r.p(2);
      if (from < 1 || from > n || to < 1 || to > n) return NotNow(r);
      MdTrack moved = tracks[size_t(from - 1)];
      tracks.erase(tracks.begin() + (from - 1));
      // The target position counts in the list without the moved track: moving track 1 of A B C D
      // to 3 gives B C A D.
      tracks.insert(tracks.begin() + (to - 1), moved);
      EditDone(true);
      break;
    }
    case 3: {
      int a = r.p(1), b = r.p(2);
      MdTrack* ta = Track(a);
      MdTrack* tb = Track(b);
      if (!ta || !tb || a == b || ta->mode != tb->mode || ta->protect || tb->protect) return NotNow(r);
      // Added before the erase, which shifts the tracks behind b and may leave ta on the wrong
      // one. The joined track keeps the title of a.
      ta->ms += tb->ms;
      EraseTrack(b);
      EditDone(true);
      break;
    }
    default: return NotNow(r);
  }
  Reply(0x33, {0});
}

// Cuts the stretch between A and B out of the track; an unset B means the track's end. From 200000
// ms, A at 30000 and B at 40000 leave 190000. A first byte of 0 just checks that the edit is
// possible.
void MdDeck::OnAbErase(const Request& r) {
  MdTrack* t = RehearsalTrack();
  if (!CanEdit() || !t || t->protect) return NotNow(r);
  if (r.p(0) == 0) return Reply(0x33, {0});
  int64_t a = std::max<int64_t>(0, st_.ab_ms[0]);
  int64_t b = st_.ab_ms[1] < 0 ? t->ms : st_.ab_ms[1];
  if (b <= a) return NotNow(r);
  t->ms = int(t->ms - (std::min<int64_t>(b, t->ms) - a));
  // A cut over the full length takes the track off the disc instead of leaving one without time.
  if (t->ms <= 0) EraseTrack(st_.rehearsal_track);
  EditDone(true);
  Reply(0x33, {0});
}

// 0xCF: first byte, half (0 tracks 1-128, 1 tracks 129-256), 16 bitmap
// bytes (bit 0 of byte 0 = the half's first track), last-part flag.
void MdDeck::OnEraseSet(const Request& r) {
  if (!CanEdit()) {
    erase_set_.clear();
    return NotNow(r);
  }
  // An empty vector marks the start of a new set. It has 257 entries so that track numbers 1 to
  // 256 index it directly.
  if (erase_set_.empty()) erase_set_.assign(257, false);
  int half = r.p(1) ? 1 : 0;
  // Bit i of the half stands for track half * 128 + i + 1, so the first bit of the second half is
  // track 129.
  for (int i = 0; i < 128; ++i)
    if (r.p(2 + size_t(i / 8)) & (1 << (i % 8))) erase_set_[size_t(half * 128 + i + 1)] = true;
  if (!r.p(18)) return Reply(0x33, {0});
  std::vector<bool> set = std::move(erase_set_);
  // Emptied explicitly after the move, since the next request tells a new set by this.
  erase_set_.clear();
  int n = TrackCount();
  // The full set is checked before the first erase; one missing or protected track refuses it
  // whole.
  for (int t = 1; t <= 256; ++t)
    if (set[size_t(t)] && (t > n || st_.disc->tracks[size_t(t - 1)].protect)) return NotNow(r);
  // From the highest number down, so that an erase does not shift the tracks still to go.
  for (int t = n; t >= 1; --t)
    if (set[size_t(t)]) EraseTrack(t);
  EditDone(true);
  Reply(0x33, {0});
}

// 0x98: item hi, item lo, track, kind (0 single-byte, 1 double-byte),
// piece (from 1), 16 text bytes. The piece holding a zero byte ends the
// title, which then replaces the old one.
void MdDeck::OnWriteTitle(const Request& r) {
  int track = r.p(2), kind = r.p(3) ? 1 : 0, piece = r.p(4);
  if (!st_.disc || OtherSlot(r) || st_.disc->write_protected || track > TrackCount()) return NotNow(r);
  // Piece 1 starts over, whatever was collected before.
  if (piece == 1) {
    title_track_ = track;
    title_kind_ = kind;
    title_next_ = 1;
    title_buf_.clear();
  }
  // A piece out of order, or for another item, drops the title: with the track at -1 later pieces
  // are refused too, until a new piece 1 comes.
  if (piece != title_next_ || track != title_track_ || kind != title_kind_ || piece > 112) {
    title_track_ = -1;
    return NotNow(r);
  }
  bool end = false;
  // The zero byte is what ends a title, so one of exactly 16 bytes needs a second piece that
  // begins with zero.
  for (size_t i = 0; i < 16; ++i) {
    uint8_t c = r.p(5 + i);
    if (c == 0) { end = true; break; }
    title_buf_.push_back(char(c));
  }
  ++title_next_;
  if (end) {
    title_track_ = -1;
    // Checked on the complete text, before the old title is replaced; one that is too long leaves
    // the old title in place.
    if (Units(title_buf_) > CapacityFor(track, kind != 0)) return NotNow(r);
    *TitleSlot(track, kind != 0) = title_buf_;
    if (sys_.front_panel()) Report(0xC7, {uint8_t(kind ? 2 : 1)});
  }
  Reply(0x98, {r.p(0), r.p(1), uint8_t(track), uint8_t(kind), uint8_t(piece)});
}

// Moves the deck on by one step. The timed jobs run in whatever state the deck is; after them the
// position moves on in play or recording, and the time is reported by the second.
void MdDeck::Tick(int step_ms) {
  // The countdown acts once, on the step that takes it below 0; a negative start value means no
  // key press.
  if (synchro_key_ms_ >= 0 && (synchro_key_ms_ -= step_ms) < 0) {
    // The stereo's synchro key: the changer plays its current disc.
    if (st_.disc && st_.sync_state == 0 && st_.play_state != kRecord && st_.play_state != kRecordPause &&
        sys_.SynchroReady()) {
      if (st_.play_state == kPlay || st_.play_state == kPause) Stop();
      st_.rec_track = 0;
      st_.sync_state = 5;
      BeginRecording();
      if (!sys_.StartSynchro(*this, name())) {
        // Cleared before Stop for the same reason as in OnSynchro.
        st_.sync_state = 0;
        Stop();
      }
    }
  }
  TickSf(step_ms);
  TickRetry(step_ms);
  TickLevels(step_ms);
  if (st_.play_state == kRecord) {
    MdTrack* t = Track(st_.rec_track);
    if (!t) return;
    if (st_.sync_state != 5) {  // in synchro the changer's play drives the time
      if (RemainingMs() <= 0) return Stop();
      t->ms += step_ms;
      st_.pos_ms = t->ms;
    }
  } else if (st_.play_state == kPlay) {
    MdTrack* t = Track(st_.track);
    if (!t) return;
    // Searching moves at eight times the speed in either direction: a step of 50 ms shifts the
    // position by 400 ms.
    st_.pos_ms += st_.search ? int64_t(step_ms) * 8 * st_.search : step_ms;
    if (st_.pos_ms < 0) st_.pos_ms = 0;
    // The S.F Edit trial loops over its window as long as the deck stays on that track.
    if (st_.s2 == 4 && st_.track == sf_track_ && st_.pos_ms >= sf_end_ms_) st_.pos_ms = sf_start_ms_;
    HoldRehearsal(*t);
    if (st_.pos_ms >= t->ms) {
      // Without a run set, play goes on to the disc's last track.
      int last = st_.run_last ? st_.run_last : TrackCount();
      if (st_.track < last) {
        ++st_.track;
        st_.pos_ms = 0;
      } else {
        return Stop();
      }
    }
  } else {
    ForgetReportedSecond();
    return;
  }
  ReportEachSecond(st_.pos_ms, [&] { return TimeBytes(); });
}

// Sends what differs from the copies last reported, the disc's data before the status and the new
// track last. Changes that cancel out between two calls go unnoticed.
void MdDeck::ReportChanges() {
  Bytes table = TableBytes();
  if (table != reported_table_) {
    reported_table_ = table;
    Report(0x72, table);
  }
  // The disc summary follows the recording: its time grows with the track
  // being recorded, a report at each new second.
  Bytes toc = TocBytes();
  if (toc != reported_toc_) {
    reported_toc_ = toc;
    Report(0x71, toc);
  }
  Bytes s = StatusBytes();
  if (s != reported_status_) {
    reported_status_ = s;
    Report(0x70, s);
  }
  if (st_.track != reported_track_) {
    // Updated even when nothing is sent, so a stop seen here, with track 0, lets the same track be
    // announced again at the next play.
    reported_track_ = st_.track;
    uint8_t ps = st_.play_state;
    if (st_.track > 0 && (ps == kPlay || ps == kPause || ps == kRecord || ps == kRecordPause))
      Report(0x50, TrackChangeBytes());
  }
}

// Sends the status whether it changed or not, and leaves the copy used by ReportChanges alone.
void MdDeck::ReportStatus() { ReportAlways(0x70, StatusBytes()); }

}  // namespace sim
