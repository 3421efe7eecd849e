/*
 * Simulates a five-slot disc changer as a state machine driven from three sides: opcode handlers
 * set up in the constructor, Tick for elapsed play time, and direct calls for synchro recording
 * and for handling discs. They share the one State in st_, which the byte builders turn into
 * replies and reports. A new play begins through StartPlay, which closes the tray, changes the
 * disc and then tells the system; Stop undoes it and ends a synchro run. Many handlers change the
 * state without a report; ReportChanges later compares the status bytes with those it kept and
 * reports a difference.
 */
#include "sim/changer.h"

#include <algorithm>
#include <utility>

#include "sim/system.h"

namespace sim {
namespace {
constexpr uint8_t kSettled = 0x20;  // activity byte: idle, settled
constexpr int kSlots = 5;
}  // namespace

// Chapters count as equally long, so the number comes from scaling the position: 250000 ms into a
// 600000 ms title of 6 chapters gives 2 + 1 = 3. The clamp keeps a position at or past the end in
// the last chapter. A title without length or chapters gives 1; no video title at all gives 0.
int Changer::State::chapter() const {
  const auto& d = slots[size_t(disc - 1)];
  if (!d || !d->video() || track < 1 || track > int(d->video_titles.size())) return 0;
  const VideoTitle& t = d->video_titles[size_t(track - 1)];
  if (t.ms <= 0 || t.chapters <= 0) return 1;
  return std::clamp(int(pos_ms * t.chapters / t.ms) + 1, 1, t.chapters);
}

Changer::Changer(System& sys, const Profile& p, bool dvd)
    : Unit(sys, dvd ? kAddrDvd : kAddrCd, dvd ? "DVD changer" : "CD changer"), dvd_(dvd) {
  SetVersion(dvd ? p.dvd_version : p.cd_version);
  if (!dvd) SetReportAddress(uint8_t(p.cd_alias | kReplyBit));
  GateReports();
  st_.slots = dvd ? p.dvd : p.cd;
  partner_ = p.changer_partner;
  for (int s = 1; s <= kSlots; ++s)
    if (Disc(s)) { st_.disc = s; break; }
  // Taken after the slots, the partner value and the disc are set, so the first ReportChanges
  // stays silent unless something has changed since.
  reported_status_ = StatusBytes();

  On(0x22, [this](const Request&) { Reply(0x61, {0, kSlots, 0, 0, 0, 0, 0}); });
  On(0x0F, [this](const Request&) { Reply(0x70, StatusBytes()); });
  // Disc number 0 stands for the current disc, as it does in 0x45, 0x4E, 0x50 and Text. An empty
  // slot in range is not refused: TocBytes answers it with zeros after the slot number.
  On(0x0E, [this](const Request& r) {
    int d = r.p16(0) ? r.p16(0) : st_.disc;
    if (d < 1 || d > kSlots) return NotNow(r);
    Reply(0x71, TocBytes(d));
  });
  On(0x72, [this](const Request&) { Reply(0x72, TableBytes()); });
  On(0x45, [this](const Request& r) {
    int d = r.p16(0) ? r.p16(0) : st_.disc;
    uint8_t n = r.p(2);
    Bytes out = {uint8_t(d >> 8), uint8_t(d), n, 0xFF, 0xFF, 0xFF};
    const ChangerDisc* disc = Disc(d);
    if (disc && n >= 1 && n <= TrackCount(*disc)) {
      Hms t = ToHms(TrackMs(*disc, n));
      out[3] = t.h, out[4] = t.m, out[5] = t.s;
    }
    Reply(0x62, out);
  });
  On(0x48, [this](const Request& r) {
    std::string text = Text(r);
    // Pieces count from 1, and piece 0 is taken as 1. Piece 2 covers text bytes 16 to 31; bytes
    // past the end of the text are sent as zeros.
    int piece = std::max<int>(1, r.p(7));
    Bytes out(r.params.begin(), r.params.begin() + std::min<long>(8, long(r.params.size())));
    out.resize(8, 0);
    for (size_t i = 0; i < 16; ++i) {
      size_t at = size_t(piece - 1) * 16 + i;
      out.push_back(at < text.size() ? uint8_t(text[at]) : 0);
    }
    Reply(0x48, out);
  });
  On(0x28, [this](const Request& r) {
    if (!Current()) return NotNow(r);
    // The mode outlives this reply: Tick uses it for the running time reports.
    st_.time_mode = r.p(0);
    Reply(0x51, TimeBytes(st_.time_mode));
  });
  if (dvd_) {
    On(0x4E, [this](const Request& r) {
      int d = r.p16(0) ? r.p16(0) : st_.disc;
      uint8_t title = r.p(2);
      Bytes out = {uint8_t(d >> 8), uint8_t(d), title, 0, 0, 0};
      const ChangerDisc* disc = Disc(d);
      if (disc && disc->video() && title >= 1 && title <= disc->video_titles.size()) {
        out[3] = 1;
        out[4] = uint8_t(std::min(disc->video_titles[title - 1u].chapters, 255));
      }
      Reply(0x4E, out);
    });
  }

  On(0x00, [this](const Request& r) {
    if (st_.tray_open) CloseTray();
    if (st_.play_state == kPause) {
      st_.play_state = kPlay;
      return;
    }
    if (st_.play_state == kPlay) return;
    int slot = st_.disc;
    // Looks for a disc from the current slot onward, wrapping round: from slot 4 it tries 5, then
    // 1. Five steps lead back to the start, so the check below settles whether there was any disc.
    for (int i = 0; i < kSlots && !Disc(slot); ++i) slot = slot % kSlots + 1;
    if (!Disc(slot)) return NotNow(r);
    StartPlay(slot, slot == st_.disc && st_.track ? st_.track : 1, false);
  });
  On(0x01, [this](const Request&) { Stop(); });
  On(0x03, [this](const Request& r) {
    if (st_.play_state == kPlay) st_.play_state = kPause;
    else if (st_.play_state == kPause) st_.play_state = kPlay;
    else if (Current()) StartPlay(st_.disc, st_.track ? st_.track : 1, true);
    else NotNow(r);
  });
  On(0x08, [this](const Request&) {
    const ChangerDisc* d = Current();
    if (d && st_.track > 0 && st_.track < TrackCount(*d)) {
      ++st_.track;
      st_.pos_ms = 0;
    }
  });
  On(0x09, [this](const Request&) {
    if (st_.track <= 0) return;
    // Over 3 seconds into a track, or on track 1, this restarts the track; at 3000 ms or less it
    // goes to the one before.
    if (st_.pos_ms > 3000 || st_.track == 1) st_.pos_ms = 0;
    else --st_.track, st_.pos_ms = 0;
  });
  On(0x12, [this](const Request&) { if (st_.track > 0) st_.search = 1; });
  On(0x13, [this](const Request&) { if (st_.track > 0) st_.search = -1; });
  On(0x1F, [this](const Request&) { st_.search = 0; });
  On(0x50, [this](const Request& r) {
    int d = r.p16(0) ? r.p16(0) : st_.disc;
    const ChangerDisc* disc = Disc(d);
    if (!disc || !disc->readable) return NotNow(r);
    int track = r.p(2) ? r.p(2) : 1;
    if (track > TrackCount(*disc)) return NotNow(r);
    int chapter = 0;
    if (dvd_ && disc->video()) {
      chapter = r.p(3);
      if (chapter > disc->video_titles[size_t(track - 1)].chapters) return NotNow(r);
    }
    StartPlay(d, track, r.p(4) != 0, chapter);
  });
  On(0x54, [this](const Request&) {
    // A synchro run ends before the tray opens, so that Stop can still tell the system it was cut
    // short.
    if (st_.synchro) Stop();
    if (!st_.tray_open) {
      st_.tray_open = true;
      st_.play_state = kTrayOpen;
      st_.track = 0;
      st_.pos_ms = 0;
      st_.search = 0;
      Report(0x20, {});
    } else {
      // CloseTray leaves play_state alone, so kTrayOpen has to be cleared here.
      st_.play_state = kStop;
      // The current disc may have been taken out; the first filled slot then takes its place,
      // without the reports ChangeDisc would send.
      if (!Current())
        for (int s = 1; s <= kSlots; ++s)
          if (Disc(s)) { st_.disc = s; break; }
      CloseTray();
      Report(0x72, TableBytes());
    }
  });
  On(0xC7, [this](const Request& r) { st_.play_mode = r.p(0); });

  // Synchro-recording program.
  On(0xDB, [this](const Request& r) {
    if (r.p(1) == 0) st_.program.clear();
    Reply(0xD0, {uint8_t(st_.program.size())});
  });
  On(0xDD, [this](const Request& r) {
    int d = r.p16(1), track = r.p(3);
    const ChangerDisc* disc = Disc(d);
    if (!disc || !disc->readable || track > TrackCount(*disc) || st_.program.size() >= 25 || st_.synchro)
      return NotNow(r);
    st_.program.push_back({r.p(0), d, track});
    Reply(0xD0, {uint8_t(st_.program.size())});
    for (int i = 0; i < 6; ++i) Reply(0xDA, {r.p(0), r.p(1), r.p(2), r.p(3)});
  });
}

bool Changer::Answers(uint8_t address) const {
  return dvd_ ? address == kAddrDvd : address >= kAddrCd && address <= kAddrCd + 5;
}

bool Changer::Takes(uint8_t address, uint8_t opcode) const {
  if (!Answers(address)) return false;
  return address <= kAddrCd + 2 || dvd_ || opcode == 0x54;
}

bool Changer::SynchroReady() const {
  if (st_.synchro) return false;
  if (!st_.program.empty()) return true;
  const ChangerDisc* d = Current();
  return d && d->readable;
}

void Changer::StartSynchro() {
  // A copy, so 0xDB clearing the program during a recording does not disturb the run.
  run_ = st_.program;
  if (run_.empty()) run_.push_back({0, st_.disc, 0});  // the whole current disc
  run_step_ = 0;
  st_.synchro = true;
  const SyncStep& s = run_.front();
  StartPlay(s.disc, s.track ? s.track : 1, false);
}

void Changer::SynchroError(uint8_t code) {
  if (!st_.synchro) return;
  Report(0xCD, {0, 0, 0, 0, code, 1});
  sys_.SynchroError(code);
}

void Changer::EndSynchro() {
  // Cleared first, so that Stop does not call SynchroEnded.
  st_.synchro = false;
  Stop();
}

// Moves on to the next track of the program; false at its end.
bool Changer::NextSynchroTrack() {
  const SyncStep& s = run_[run_step_];
  const ChangerDisc* d = Current();
  // A whole-disc step walks through the tracks in place: on a 3-track disc run_step_ stays put for
  // tracks 1 to 3 and moves on after the third.
  if (s.track == 0 && d && st_.track < TrackCount(*d)) {
    ++st_.track;
    st_.pos_ms = 0;
    return true;
  }
  // At the end run_step_ equals the size of run_, so this must not be called again until
  // StartSynchro resets it.
  while (++run_step_ < run_.size()) {
    const SyncStep& next = run_[run_step_];
    const ChangerDisc* nd = Disc(next.disc);
    if (!nd || !nd->readable || TrackCount(*nd) == 0) continue;
    StartPlay(next.disc, next.track ? next.track : 1, false);
    return true;
  }
  return false;
}

// The pointer reaches into st_.slots and is good only until that slot is emptied or refilled.
const ChangerDisc* Changer::Disc(int slot) const {
  if (slot < 1 || slot > kSlots) return nullptr;
  const auto& d = st_.slots[size_t(slot - 1)];
  return d ? &*d : nullptr;
}

bool Changer::AnyDisc() const {
  for (int s = 1; s <= kSlots; ++s)
    if (Disc(s)) return true;
  return false;
}

int Changer::TrackCount(const ChangerDisc& d) const {
  return d.video() ? int(d.video_titles.size()) : int(d.tracks.size());
}

int64_t Changer::TrackMs(const ChangerDisc& d, int track) const {
  if (track < 1 || track > TrackCount(d)) return 0;
  return d.video() ? d.video_titles[size_t(track - 1)].ms : d.tracks[size_t(track - 1)].ms;
}

Bytes Changer::StatusBytes() const {
  const ChangerDisc* d = Current();
  bool video = d && d->video();
  bool timed = st_.track > 0 && (st_.play_state == kPlay || st_.play_state == kPause);
  // A video disc's chapter follows from the position, so passing into a new chapter alters the
  // status and makes ReportChanges send it.
  uint8_t b3 = video ? uint8_t(st_.chapter()) : uint8_t(timed ? 1 : 0);
  const uint8_t scenes = dvd_ && d && d->scenes ? 0x40 : 0;
  return {uint8_t(st_.disc >> 8), uint8_t(st_.disc), uint8_t(st_.track > 0 ? st_.track : 0xFF), b3,
          st_.play_state, partner_, kSettled, uint8_t(st_.play_mode | scenes), 0, 0};
}

Bytes Changer::TocBytes(int slot) const {
  Bytes b = {uint8_t(slot >> 8), uint8_t(slot), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const ChangerDisc* d = Disc(slot);
  if (!d) return b;
  if (!d->readable) {
    b[2] = 0xFF;
    return b;
  }
  int total_s = d->TotalMs() / 1000;
  b[2] = uint8_t(d->kind);
  b[3] = 1;
  b[4] = uint8_t(TrackCount(*d));
  b[5] = 0;
  b[6] = uint8_t(std::min(total_s / 60, 255));
  b[7] = uint8_t(total_s % 60);
  b[8] = 0;
  if (d->video()) {
    b[9] = 0;
    b[10] = d->title.empty() ? 0x30 : 0x24;
  } else {
    b[9] = d->HasText() ? 0x30 : 0x00;
    b[10] = d->HasText() ? 0x20 : 0x30;
  }
  return b;
}

Bytes Changer::TableBytes() const {
  uint8_t presence = 0;
  // Slot s sets bit s - 1: discs in slots 1 and 3 give 0x05.
  for (int s = 1; s <= kSlots; ++s)
    if (Disc(s)) presence |= uint8_t(1 << (s - 1));
  Bytes b(11, 0);
  b[0] = AnyDisc() ? uint8_t(st_.disc) : 0;
  b[1] = presence;
  return b;
}

Bytes Changer::TimeBytes(uint8_t mode) const {
  const ChangerDisc* d = Current();
  if (!d || st_.track <= 0) return {mode, 0xFF, 0xFF, 0xFF, 0};
  int64_t track_ms = TrackMs(*d, st_.track);
  // Time of the tracks before the current one, for the modes that count over the disc: with 200000
  // ms in track 1 and 30000 ms into track 2, disc elapsed is 230000 ms.
  int64_t before = 0;
  for (int t = 1; t < st_.track; ++t) before += TrackMs(*d, t);
  int64_t ms = st_.pos_ms;
  if (dvd_) {
    // The DVD changer's kinds: 0 title (track) elapsed, 1 its remainder,
    // 2 chapter elapsed, 3 its remainder, 4 disc remainder, 5 disc
    // elapsed, 6 scene elapsed (a video CD's scene is its track).
    const int chapters = d->video() ? std::max(d->video_titles[size_t(st_.track - 1)].chapters, 1) : 1;
    // Equal chapter lengths, as in chapter(). The lower bound of 1 keeps the modulo below from
    // dividing by zero.
    const int64_t chapter_ms = std::max<int64_t>(track_ms / chapters, 1);
    const int64_t in_chapter = st_.pos_ms % chapter_ms;
    switch (mode) {
      case 1: ms = std::max<int64_t>(0, track_ms - st_.pos_ms); break;
      case 2: ms = in_chapter; break;
      case 3: ms = std::max<int64_t>(0, chapter_ms - in_chapter); break;
      case 4: ms = std::max<int64_t>(0, d->TotalMs() - before - st_.pos_ms); break;
      case 5: ms = before + st_.pos_ms; break;
      default: break;
    }
    Hms t = ToHms(ms);
    return {mode, t.h, t.m, t.s, uint8_t(st_.track)};
  }
  // The CD changer numbers its kinds differently: 2 is disc elapsed and 3 disc remainder. Mode 0
  // and unknown modes give track elapsed.
  switch (mode) {
    case 1: ms = std::max<int64_t>(0, track_ms - st_.pos_ms); break;
    case 2: ms = before + st_.pos_ms; break;
    case 3: ms = std::max<int64_t>(0, d->TotalMs() - before - st_.pos_ms); break;
    default: break;
  }
  Hms t = ToHms(ms);
  return {mode, t.h, t.m, t.s, uint8_t(st_.track)};
}

std::string Changer::Text(const Request& r) const {
  int slot = r.p16(0) ? r.p16(0) : st_.disc;
  const ChangerDisc* d = Disc(slot);
  if (!d || !d->readable) return {};
  int track = r.p(2);
  bool artist = r.p(3) == 1;
  bool wide = r.p(5) == 0x69;
  if (d->video()) return track == 0 ? d->title : std::string();
  if (track == 0) {
    if (artist) return wide ? d->artist2 : d->artist;
    return wide ? d->title2 : d->title;
  }
  if (track > int(d->tracks.size())) return {};
  const CdTrack& t = d->tracks[size_t(track - 1)];
  if (artist) return wide ? t.artist2 : t.artist;
  return wide ? t.title2 : t.title;
}

std::optional<ChangerDisc> Changer::TakeOut(int slot) {
  if (!st_.tray_open || !Disc(slot)) return std::nullopt;
  std::optional<ChangerDisc> taken;
  // The swap leaves the slot empty. st_.disc may now point at it; the eject handler picks another
  // disc when it closes the tray.
  taken.swap(st_.slots[size_t(slot - 1)]);
  put_in_[size_t(slot - 1)] = false;
  Report(0x53, {uint8_t(slot >> 8), uint8_t(slot)});
  return taken;
}

bool Changer::PutIn(int slot, ChangerDisc disc) {
  if (!st_.tray_open || slot < 1 || slot > kSlots || Disc(slot)) return false;
  st_.slots[size_t(slot - 1)] = std::move(disc);
  put_in_[size_t(slot - 1)] = true;
  return true;
}

// The tray closes: the discs put in are read and their TOCs reported.
void Changer::CloseTray() {
  st_.tray_open = false;
  Report(0x21, {});
  for (int s = 1; s <= kSlots; ++s)
    if (std::exchange(put_in_[size_t(s - 1)], false) && Disc(s)) Report(0x71, TocBytes(s));
}

void Changer::ChangeDisc(int slot) {
  if (slot == st_.disc) return;
  // 0x54 goes out before the change and 0x52 after it; asking for the current slot sends neither.
  Report(0x54, {uint8_t(slot >> 8), uint8_t(slot)});
  st_.disc = slot;
  Report(0x52, {uint8_t(slot >> 8), uint8_t(slot)});
}

void Changer::StartPlay(int slot, int track, bool pause, int chapter) {
  if (st_.tray_open) CloseTray();
  ChangeDisc(slot);
  st_.track = track;
  st_.pos_ms = 0;
  st_.search = 0;
  const ChangerDisc* d = Current();
  if (d && d->video() && chapter > 1) {
    const VideoTitle& t = d->video_titles[size_t(track - 1)];
    // Rounds up so that chapter() gives back the same number. For 1000 ms in 3 chapters, chapter 2
    // starts at 334; rounding down to 333 would still count as chapter 1.
    st_.pos_ms = (int64_t(t.ms) * (chapter - 1) + t.chapters - 1) / std::max(1, t.chapters);
  }
  st_.play_state = pause ? kPause : kPlay;
  sys_.SourceStarted(address());
}

void Changer::Stop() {
  if (st_.synchro) {
    st_.synchro = false;
    sys_.SynchroEnded(false);
  }
  // Read before play_state changes: 0x01 is reported only if something was playing or paused.
  bool was = st_.play_state == kPlay || st_.play_state == kPause;
  st_.search = 0;
  st_.pos_ms = 0;
  st_.track = 0;
  if (st_.play_state != kTrayOpen) st_.play_state = kStop;
  if (was) Report(0x01, {});
}

void Changer::Tick(int step_ms) {
  if (st_.play_state != kPlay) {
    ForgetReportedSecond();
    return;
  }
  const ChangerDisc* d = Current();
  if (!d || st_.track <= 0) return;
  if (st_.synchro) {
    // Every bit played is recorded on the MD deck; a finished track starts
    // the next MD track.
    st_.search = 0;
    st_.pos_ms += step_ms;
    sys_.SynchroRecorded(step_ms);
    // SynchroRecorded can end the run from within; the track may then be 0 already, so nothing
    // below may use it.
    if (!st_.synchro) return;  // the MD deck stopped
    if (st_.pos_ms >= TrackMs(*d, st_.track)) {
      if (!NextSynchroTrack()) {
        // Ended by hand with true, for a complete run; left to Stop it would be announced with
        // false.
        st_.synchro = false;
        sys_.SynchroEnded(true);
        Stop();
        return;
      }
      sys_.SynchroNextTrack();
    }
  } else {
    // Search runs at eight times speed: a 100 ms step moves 800 ms either way. Going back halts at
    // the start of the track.
    st_.pos_ms += st_.search ? int64_t(step_ms) * 8 * st_.search : step_ms;
    if (st_.pos_ms < 0) st_.pos_ms = 0;
    if (st_.pos_ms >= TrackMs(*d, st_.track)) {
      if (st_.track < TrackCount(*d)) {
        ++st_.track;
        st_.pos_ms = 0;
      } else {
        Stop();
        return;
      }
    }
  }
  ReportEachSecond(st_.pos_ms, [&] { return TimeBytes(st_.time_mode); });
}

void Changer::ReportChanges() {
  Bytes s = StatusBytes();
  if (s != reported_status_) {
    reported_status_ = s;
    Report(0x70, s);
  }
}

// Leaves reported_status_ as it is, so a change still pending is reported by ReportChanges as
// well.
void Changer::ReportStatus() { ReportAlways(0x70, StatusBytes()); }

}  // namespace sim
