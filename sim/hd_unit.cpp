/*
 * Simulates the stereo's hard-disk unit: it plays, records, edits and titles albums kept in
 * memory. The constructor registers a handler for each request opcode, and these answer from the
 * state st_ or change it. Tick moves the playing or recording position on, and ReportChanges
 * compares the state with the copies last reported and sends what differs. Album numbers from
 * kFirstPlayList on are play lists, which take no recordings and do not count as used space. Edits
 * through 0x33, 0xCF and 0x98 must call RememberForUndo before they touch an album, or 0x35 cannot
 * bring it back.
 */
#include "sim/hd_unit.h"

#include <algorithm>

#include "sim/system.h"

namespace sim {
namespace {

// The PC is told this number by InfoBytes and RangeBytes. The search for a free album in
// RecordInto is bounded by kFirstPlayList instead.
constexpr int kAlbums = 500;

// The high byte goes first: 300 becomes 01 2C. Many requests carry the album number low byte
// first, so the two orders must not be mixed up.
void Append16(Bytes& b, int v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

void Append32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

}  // namespace

// Looks up without creating; the map's [] would add an empty album, which would then show in the
// presence map.
const HdAlbum* HdUnit::State::Album(int n) const {
  auto it = albums.find(n);
  return it == albums.end() ? nullptr : &it->second;
}

HdUnit::HdUnit(System& sys, const Profile& p) : Unit(sys, kAddrHd, "hard-disk unit") {
  SetVersion(p.hd_version);
  GateReports();
  for (const HdAlbum& a : p.hd_albums) st_.albums[a.number] = a;
  st_.capacity_h = p.hd_capacity_h;
  st_.extra_entries = p.hd_entries_used;
  // Without a current album in the profile the unit stands in the first album of the map, or in
  // album 1 on an empty disk.
  st_.album = p.hd_current ? p.hd_current : st_.albums.empty() ? 1 : st_.albums.begin()->first;
  info_ = p.hd_info;
  // The reported copies start out equal to the loaded state, so that loading the profile does not
  // look like a change to ReportChanges.
  reported_status_ = StatusBytes();
  reported_presence_ = Presence();
  reported_album_ = st_.album;
  reported_track_ = st_.track;
  if (const HdAlbum* here = st_.Album(st_.album)) reported_count_ = int(here->tracks.size());

  answer_from_ = p.hd_answer_from;
  // The unit stays silent until it has been asked often enough: with answer_from_ 3, requests 1
  // and 2 get no reply and the third does. With 0 it does not answer at all.
  On(0xEF, [this](const Request&) {
    ++asks_;
    if (answer_from_ != 0 && asks_ >= answer_from_) Reply(0xEF, {});
  });
  On(0x22, [this](const Request&) { Reply(0x61, InfoBytes()); });
  On(0xA2, [this](const Request& r) { Reply(0xA2, RangeBytes(r.p(0))); });
  On(0x72, [this](const Request& r) {
    Bytes map = Presence();
    // The size asked for comes low byte first; 0 or more than the map holds means the whole map.
    size_t size = size_t(r.p(1) | r.p(2) << 8);
    if (size == 0 || size > map.size()) size = map.size();
    // With no albums a single piece of 14 bytes goes out, numbered 0, whereas the pieces of a
    // filled map count from 1.
    if (std::all_of(map.begin(), map.end(), [](uint8_t b) { return b == 0; })) {
      Bytes piece = {1, 0, 1, 0};
      piece.resize(14, 0);
      return Reply(0x72, piece);
    }
    // Rounds up to pieces of ten bytes: the full 64 bytes take 7 pieces, the last with 4 bytes of
    // the map and 6 zeros.
    uint8_t pieces = uint8_t((size + 9) / 10);
    for (uint8_t k = 1; k <= pieces; ++k) {
      Bytes piece = {1, 0, pieces, k};
      for (size_t i = 0; i < 10; ++i) {
        size_t at = size_t(k - 1) * 10 + i;
        piece.push_back(at < size ? map[at] : 0);
      }
      Reply(0x72, piece);
    }
  });
  On(0x0F, [this](const Request&) { Reply(0x70, StatusBytes()); });
  On(0x0E, [this](const Request& r) {
    // The album comes low byte first but the track high byte first. Album 0 stands for the one the
    // unit is in.
    int album = r.p(0) | r.p(1) << 8;
    int track = r.p(2) << 8 | r.p(3);
    Reply(0x71, RecordBytes(album ? album : st_.album, track));
  });
  On(0x28, [this](const Request& r) {
    // The kind is kept, because the reports sent while playing or recording use it too.
    st_.counter_kind = r.p(0);
    Reply(0x51, CounterBytes());
  });
  On(0x54, [this](const Request& r) {
    Hms left = ToHms(RemainingMs());
    // Kind 16 wants the time left as whole minutes in two bytes: 500 minutes go out as 01 F4.
    // Other kinds get hours, minutes and seconds.
    if (r.p(1) == 16) {
      int minutes = int(RemainingMs() / 60000);
      return Reply(0x54, {r.p(0), 16, 0, uint8_t(minutes >> 8), uint8_t(minutes)});
    }
    Reply(0x54, {r.p(0), r.p(1), left.h, left.m, left.s});
  });
  On(0x57, [this](const Request& r) {
    if (r.p(0) == 0) return Reply(0x57, {st_.level_word[0], st_.level_word[1]});
    if (r.p(0) <= 2) st_.level_word[r.p(0) - 1] = r.p(1);
    // Setting the first word also sets the second to minus twice its value, modulo 256: 10 gives
    // -20, sent as 236. A direct setting of the second word leaves the first alone.
    if (r.p(0) == 1) st_.level_word[1] = uint8_t(-2 * int(r.p(1)));
    Report(0x57, {st_.level_word[0], st_.level_word[1]});
  });
  On(0xCE, [this](const Request& r) {
    struct Range { int steps, reset; };
    static constexpr Range kRanges[2] = {{85, 60}, {41, 29}};
    // A level is five times the distance from the reset step. In the first range the top step 84
    // gives 120 and step 0 gives -300, which goes out in two's complement as FE D4.
    const auto level = [](int step, const Range& g) { return (step - g.reset) * 5; };
    const auto current = [&] {
      const int group = st_.input == 8 || st_.input == 9 ? 1 : 0;
      const int step = st_.rec_step[group], value = level(step, kRanges[group]);
      return Bytes{st_.input, uint8_t(step >> 8), uint8_t(step), uint8_t(value >> 8), uint8_t(value)};
    };
    if (r.p(0) == 0) {
      if (r.p(1) == 0) return Reply(0xCE, current());
      if (r.p(1) == 1 || r.p(1) == 2) {
        const Range& g = kRanges[r.p(1) - 1];
        const int top = level(g.steps - 1, g);
        return Reply(0xCE, {uint8_t(g.reset), uint8_t(g.steps >> 8), uint8_t(g.steps), uint8_t(top >> 8), uint8_t(top)});
      }
      return Reply(0xCE, {r.p(1), 1, 0, 0, 0});
    }
    if (r.p(0) != 1) return;
    const int group = r.p(1) == 8 || r.p(1) == 9 ? 1 : 0;
    // Each group keeps its own step, held to 0..84 or 0..40 so that it stays inside its range.
    st_.rec_step[group] = std::clamp(r.p(2) << 8 | r.p(3), 0, kRanges[group].steps - 1);
    Report(0xCE, current());
  });
  On(0x31, [this](const Request&) { Reply(0x31, {0, 0}); });
  On(0x36, [this](const Request&) { Reply(0x36, {st_.source}); });
  On(0x3E, [this](const Request& r) {
    st_.access_mode = r.p(0);
    Reply(0x3E, {r.p(0)});
  });
  On(0xA0, [this](const Request& r) {
    // Bit 3 of the first parameter selects option bit 0, and bit 2 selects option bit 1. Both may
    // be set at once, and an option that is not named keeps its value.
    const uint8_t n = r.p(0), v = r.p(1) ? 1 : 0;
    if (n & 8) st_.options = uint8_t((st_.options & ~1) | v);
    if (n & 4) st_.options = uint8_t((st_.options & ~2) | v << 1);
    Reply(0x70, StatusBytes());
  });
  // A play option: bit 6 names kind 1 (its value in bits 3-4 is the error
  // byte), bit 5 kind 2 (bit 3, the status flag), neither kind 0 (bits 3-4,
  // the mode byte).
  On(0xA1, [this](const Request& r) {
    const uint8_t b = r.p(0);
    if (b & 0x40) st_.error_byte = uint8_t((b >> 3) & 3);
    else if (b & 0x20) st_.status_flag = uint8_t((b >> 3) & 1);
    else st_.mode_byte = uint8_t((b >> 3) & 3);
    Reply(0x70, StatusBytes());
  });
  On(0xD1, [this](const Request& r) { OnSynchro(r); });
  // Undo: the albums as they were before the last edit come back.
  On(0x35, [this](const Request& r) {
    // 255 means that there is no edit to take back. It is set again below, so a second undo in a
    // row is refused.
    if (st_.source == 255) return NotNow(r);
    st_.source = 255;
    // Setting the reported copy as well keeps ReportChanges from sending a 0x36 report for the
    // undo.
    reported_source_ = 255;
    Reply(0x33, {0});
    for (const HdAlbum& a : undo_albums_) {
      // RememberForUndo stores an album that did not exist as one without tracks and title, so
      // undoing its creation means removing it.
      if (a.tracks.empty() && a.title.empty()) st_.albums.erase(a.number);
      else st_.albums[a.number] = a;
      ReportAlbum(a.number);
    }
    undo_albums_.clear();
    // The track the unit stood on may not exist in the restored album; 0 means no track.
    if (const HdAlbum* a = st_.Album(st_.album); !a || st_.track > int(a->tracks.size())) st_.track = 0;
  });
  // Copy a track: [1, album lo, hi, track hi, lo, 0, 0, target hi, lo,
  // position hi, lo]; the track (0: every track of the album) goes to the
  // position (past the end: at the end) of the target, which is made when
  // missing.
  On(0xA8, [this](const Request& r) {
    const int album = r.p(1) | r.p(2) << 8;
    const int track = r.p(3) << 8 | r.p(4);
    const int target = r.p(7) << 8 | r.p(8);
    const int position = r.p(9) << 8 | r.p(10);
    const HdAlbum* from = Album(album);
    if (!from || track < 0 || track > int(from->tracks.size()) || target < 1 || target > 510) {
      return NotNow(r);
    }
    // Track 0: the whole album.
    const std::vector<HdTrack> copies =
        track == 0 ? from->tracks : std::vector<HdTrack>{from->tracks[size_t(track - 1)]};
    // The tracks were copied into a list of their own first, because the target may be the source
    // album and a vector cannot insert a range of itself.
    HdAlbum& to = st_.albums[target];
    to.number = target;
    if (to.tracks.size() + copies.size() > 400) {
      return NotNow(r);
    }
    // Positions count from 1: position 3 becomes index 2, 0 is taken as 1, and a position past the
    // end appends.
    const size_t at = std::min(to.tracks.size(), size_t(std::max(position, 1) - 1));
    to.tracks.insert(to.tracks.begin() + long(at), copies.begin(), copies.end());
    Reply(0x33, {0});
    Report(0xC4, {uint8_t(target >> 8), uint8_t(target), 0, 0});
  });
  for (uint8_t op : {0x34, 0xE4, 0xC0}) On(op, [](const Request&) {});
  // The divide point moves; the unit reports where it stands now.
  On(0x46, [this](const Request& r) {
    divide_point_ = uint32_t(r.p(0)) << 24 | uint32_t(r.p(1)) << 16 | uint32_t(r.p(2)) << 8 | r.p(3);
    Report(0x46, {r.p(0), r.p(1), r.p(2), r.p(3)});
  });
  On(0x33, [this](const Request& r) { OnEdit(r); });
  On(0xCF, [this](const Request& r) { OnTrackSet(r); });
  On(0x32, [this](const Request& r) {
    const int album = r.p(1) | r.p(2) << 8;
    // Form 3 only stores a range. Form 0 starts a divide rehearsal and sets the point that Divide
    // uses later.
    if (r.p(0) == 3) {
      st_.range_a = r.p(3) << 8 | r.p(4);
      st_.range_b = r.p(9) << 8 | r.p(10);
      return Reply(0x32, {0});
    }
    const int track = r.p(5) << 8 | r.p(6);
    const HdAlbum* a = st_.Album(album ? album : st_.album);
    if (r.p(0) != 0 || !a || track < 1 || track > int(a->tracks.size())) return NotNow(r);
    // The divide rehearsal starts in the middle of the track.
    divide_point_ = Units(a->tracks[size_t(track - 1)].ms / 2);
    Bytes units;
    Append32(units, divide_point_);
    Reply(0x46, units);
  });
  // No answer goes out here. The input is part of the status bytes, so ReportChanges reports the
  // change as 0x70.
  On(0xCD, [this](const Request& r) { st_.input = r.p(0); });
  On(0xC2, [this](const Request& r) {
    st_.level_reports = r.p(0);
    level_ms_ = 0;
  });
  On(0x98, [this](const Request& r) { OnText(r); });

  // Keys.
  On(0x00, [this](const Request& r) {
    // Play ends a recording pause by going on into a track, and an ordinary pause by playing on
    // from the same place. It does nothing while the unit already plays or records.
    if (st_.play_state == kRecordPause) return BeginTrack();
    if (st_.play_state == kPause) {
      st_.play_state = kPlay;
      return;
    }
    if (st_.play_state == kPlay || st_.play_state == kRecord) return;
    const HdAlbum* a = st_.Album(st_.album);
    if (!a || a->tracks.empty()) return NotNow(r);
    Play(st_.album, st_.track ? st_.track : 1, false);
  });
  On(0x01, [this](const Request&) { Stop(); });
  On(0x03, [this](const Request& r) {
    switch (st_.play_state) {
      case kPlay: st_.play_state = kPause; break;
      case kPause: st_.play_state = kPlay; break;
      case kRecord:
        st_.play_state = kRecordPause;
        // Clearing rec_track makes the recording go on in a new track after the pause instead of
        // lengthening the old one.
        st_.rec_track = 0;
        break;
      case kRecordPause: BeginTrack(); break;
      default: {
        const HdAlbum* a = st_.Album(st_.album);
        if (!a || a->tracks.empty()) return NotNow(r);
        Play(st_.album, st_.track ? st_.track : 1, true);
      }
    }
  });
  On(0x07, [this](const Request& r) {
    if (st_.play_state == kRecord || st_.play_state == kRecordPause) return;
    if (RemainingMs() <= 0) return NotNow(r);
    // A play list cannot be recorded into, so standing in one passes 0, which makes RecordInto
    // look for a free album.
    RecordInto(st_.album >= 1 && st_.album < kFirstPlayList ? st_.album : 0);
  });
  On(0x08, [this](const Request&) {
    if (st_.play_state == kRecord) {
      // The next key during a recording splits it: the following sound goes into a new track of
      // the same album.
      st_.rec_track = 0;
      return BeginTrack();
    }
    const HdAlbum* a = st_.Album(st_.album);
    if (a && st_.track > 0 && st_.track < int(a->tracks.size())) {
      ++st_.track;
      st_.pos_ms = 0;
    }
  });
  On(0x09, [this](const Request&) {
    if (st_.track <= 0 || st_.play_state == kRecord) return;
    // More than three seconds into a track the key returns to its start. At 5 s in track 4 the
    // first press goes to the start of track 4, and a second one right after goes to track 3.
    if (st_.pos_ms > 3000 || st_.track == 1) st_.pos_ms = 0;
    else --st_.track, st_.pos_ms = 0;
  });
  On(0x12, [this](const Request&) { if (st_.track > 0) st_.search = 1; });
  On(0x13, [this](const Request&) { if (st_.track > 0) st_.search = -1; });
  On(0x1F, [this](const Request&) { st_.search = 0; });
  On(0x50, [this](const Request& r) {
    int album = r.p(0) | r.p(1) << 8;
    int track = r.p(4) << 8 | r.p(5);
    uint8_t form = r.p(6);
    // Form 17 records and has to be handled before album 0 is replaced by the current album,
    // because for a recording 0 means a new album. Of the other forms, 0 plays, 1 starts paused
    // and 2 only moves there.
    if (form == 17) {
      if (album >= kFirstPlayList || RemainingMs() <= 0) return NotNow(r);
      if (st_.play_state == kRecord || st_.play_state == kRecordPause) return NotNow(r);
      return RecordInto(album);
    }
    if (album == 0) album = st_.album;
    const HdAlbum* a = st_.Album(album);
    if (!a || track > int(a->tracks.size()) || form > 2) return NotNow(r);
    if (form == 2) {
      // Stop must come before the move, since it reports the album just recorded from st_.album
      // and may clear the track.
      Stop();
      st_.album = album;
      st_.track = track;
      return;
    }
    if (a->tracks.empty()) return NotNow(r);
    Play(album, track ? track : 1, form == 1);
  });
}

HdAlbum* HdUnit::Album(int n) {
  auto it = st_.albums.find(n);
  return it == st_.albums.end() ? nullptr : &it->second;
}

int64_t HdUnit::RecordedMs() const {
  int64_t ms = 0;
  for (const auto& [n, a] : st_.albums)
    if (n < kFirstPlayList)
      for (const HdTrack& t : a.tracks) ms += t.ms;
  return ms;
}

int64_t HdUnit::RemainingMs() const {
  // The product is made in 64 bits, because 1000 hours are already 3,600,000,000 ms, more than a
  // 32-bit int holds.
  return std::max<int64_t>(0, int64_t(st_.capacity_h) * 3600000 - RecordedMs());
}

int HdUnit::Entries() const {
  int n = 0;
  for (const auto& [num, a] : st_.albums)
    if (num < kFirstPlayList) n += int(a.tracks.size());
  return n + st_.extra_entries;
}

Bytes HdUnit::InfoBytes() const {
  if (!info_.empty()) {
    // A block from the profile is padded or cut to 29 bytes, the length of the one built below (14
    // fixed bytes, six 16-bit numbers and the time left).
    Bytes b = info_;
    b.resize(29, 0);
    return b;
  }
  Bytes b = {1, 1, 0, 0x21, 0, 0x07, 0, 0x0F, 0x11, 0x11, 0, 0, 0x11, 0};
  for (int v : {510, kAlbums, kPlayLists, kFirstPlayList, kEntries, Entries()}) Append16(b, v);
  Hms left = ToHms(RemainingMs());
  b.insert(b.end(), {left.h, left.m, left.s});
  return b;
}

Bytes HdUnit::RangeBytes(uint8_t a) const {
  int albums = 0, lists = 0;
  for (const auto& [n, album] : st_.albums) (n < kFirstPlayList ? albums : lists)++;
  Bytes b = {a};
  Append32(b, uint32_t(RecordedMs() / 1000));
  b.push_back(1);
  for (int v : {1, kAlbums, kFirstPlayList, kPlayLists, albums, lists}) Append16(b, v);
  Append32(b, kEntries);
  Append32(b, uint32_t(Entries()));
  b.push_back(0);
  return b;
}

Bytes HdUnit::Presence() const {
  Bytes map(64, 0);
  for (const auto& [n, a] : st_.albums)
    if (n >= 1 && n <= 510) map[size_t((n - 1) / 8)] |= uint8_t(1 << ((n - 1) % 8));
  return map;
}

// ReportChanges relies on this layout: the elapsed time must stay at bytes 6 to 8, or each passing
// second would count as a change of status.
Bytes HdUnit::StatusBytes() const {
  Hms t = ToHms(st_.pos_ms);
  Bytes b = {st_.play_state, 0};
  Append16(b, st_.album);
  Append16(b, st_.track);
  b.insert(b.end(), {t.h, t.m, t.s, uint8_t((st_.status_flag ? 0x80 : 0) | (st_.fifth_option & 0x03)), st_.options, st_.input,
                     uint8_t((st_.error_byte & 0x0F) | (st_.digital & 0x30)), st_.mode_byte});
  return b;
}

// Track 0 describes the whole album, with the sum of its tracks as the length. A missing album or
// track gives a first byte of 0 and a length of 0.
Bytes HdUnit::RecordBytes(int album, int track) const {
  const HdAlbum* a = st_.Album(album);
  int count = a ? int(a->tracks.size()) : 0;
  bool exists = a && track >= 0 && track <= count;
  Bytes b = {uint8_t(exists ? 1 : 0), 0xC6};
  Append16(b, album);
  b.push_back(0);
  Append16(b, track);
  Append16(b, count);
  int64_t ms = 0;
  if (a && track >= 1 && track <= count) ms = a->tracks[size_t(track - 1)].ms;
  else if (a && track == 0)
    for (const HdTrack& t : a->tracks) ms += t.ms;
  Append32(b, Units(ms));
  return b;
}

Bytes HdUnit::CounterBytes() const {
  if (st_.counter_kind == 16) {
    // The share of the disk in use, in hundredths of a per cent.
    const int64_t capacity = std::max<int64_t>(1, int64_t(st_.capacity_h) * 3600000);
    // A third of the disk in use gives 3333, sent as 33 and 33. The capacity is taken as at least
    // 1 ms so that the division cannot be by zero.
    const int used = int(std::min<int64_t>(10000, RecordedMs() * 10000 / capacity));
    return {16, 0, uint8_t(used / 100), uint8_t(used % 100), 0};
  }
  Hms t = ToHms(st_.pos_ms);
  return {st_.counter_kind, t.h, t.m, t.s, 0};
}

// The album and track are not checked here; the callers have to make sure that they exist.
void HdUnit::Play(int album, int track, bool pause) {
  st_.album = album;
  st_.track = track;
  st_.pos_ms = 0;
  st_.search = 0;
  st_.play_state = pause ? kPause : kPlay;
  sys_.SourceStarted(address());
}

void HdUnit::RecordInto(int album) {
  if (album == 0) {
    // Album 0 asks for a new one and takes the lowest free number. When none is free below
    // kFirstPlayList, nothing changes.
    album = 1;
    while (album < kFirstPlayList && st_.Album(album)) ++album;
    if (album >= kFirstPlayList) return;
  }
  if (!Album(album)) st_.albums[album].number = album;
  // A recording leaves nothing to undo.
  st_.source = 255;
  undo_albums_.clear();
  st_.album = album;
  st_.track = 0;
  st_.pos_ms = 0;
  st_.search = 0;
  st_.rec_track = 0;
  // The unit only stands ready here. The track is not created until BeginTrack, so stopping now
  // adds none.
  st_.play_state = kRecordPause;
  sys_.SourceStarted(address());
}

// Recording starts a new track at the end of the album.
void HdUnit::BeginTrack() {
  HdAlbum* a = Album(st_.album);
  if (!a) return;
  // A rec_track of 0 asks for a new, empty track at the end. Any other value goes on with that
  // track, and the position continues from the length it already has.
  if (st_.rec_track == 0) {
    a->tracks.push_back(HdTrack{});
    st_.rec_track = int(a->tracks.size());
  }
  st_.track = st_.rec_track;
  st_.pos_ms = a->tracks[size_t(st_.rec_track - 1)].ms;
  st_.play_state = kRecord;
}

void HdUnit::Stop() {
  // Both flags have to be read before play_state changes. The stop report goes out only if
  // something was running, and the album report only after a recording.
  bool recorded = st_.play_state == kRecord || st_.play_state == kRecordPause;
  bool was = recorded || st_.play_state == kPlay || st_.play_state == kPause;
  st_.search = 0;
  st_.pos_ms = 0;
  st_.rec_track = 0;
  if (recorded) st_.track = 0;
  st_.play_state = kStop;
  if (was) Report(0x01, {});
  if (recorded) Report(0xC4, {uint8_t(st_.album >> 8), uint8_t(st_.album), 0, 0});
}

// 0xD1 1, all, form, album hi, lo, 0: synchro recording from the changer.
void HdUnit::OnSynchro(const Request& r) {
  Bytes echo(r.params.begin(), r.params.begin() + 5);
  echo.push_back(0);
  const int album = r.p(3) << 8 | r.p(4);
  const uint8_t form = r.p(2);
  // Form 1 makes the unit ready (state 2), form 3 starts the copy (state 3) and form 5 cancels it
  // (state 5). State 4 is set by SynchroEnded when the copy has finished.
  switch (form) {
    case 1:
      if (album < 1 || album >= kFirstPlayList || RemainingMs() <= 0 || st_.sync_state == 3 || !sys_.SynchroReady())
        return NotNow(r);
      Reply(0xD1, echo);
      RecordInto(album);
      return ReportSynchro(2);
    case 3:
      if (st_.sync_state != 2 || st_.play_state != kRecordPause) return NotNow(r);
      Reply(0xD1, echo);
      // If the system refuses to start, the state becomes 5, but the unit stays in recording
      // pause.
      if (!sys_.StartSynchro(*this, name())) return ReportSynchro(5);
      st_.rec_track = 0;
      BeginTrack();
      return ReportSynchro(3);
    case 5:
      // A cancel is answered even when no synchro recording is ready or running; only the stop and
      // the state report depend on that.
      Reply(0xD1, echo);
      if (st_.sync_state == 3) sys_.SynchroCancelled();
      if (st_.sync_state == 2 || st_.sync_state == 3) {
        Stop();
        ReportSynchro(5);
      }
      return;
    default: return NotNow(r);
  }
}

// The state goes out a moment after the answer: the PC takes every 0xD1
// frame as an answer while it waits for one.
void HdUnit::ReportSynchro(uint8_t state) {
  st_.sync_state = state;
  // States are queued, so two changes close together both go out, in order. A timer already
  // running is not restarted, and the later state leaves together with the first.
  sync_reports_.push_back(state);
  if (sync_report_ms_ < 0) sync_report_ms_ = kSyncReportMs;
}

void HdUnit::SynchroNextTrack() {
  st_.rec_track = 0;
  BeginTrack();
}

void HdUnit::SynchroEnded(bool finished) {
  // Outside a running copy this does nothing, so a cancelled one is not stopped and reported a
  // second time.
  if (st_.sync_state != 3) return;
  Stop();
  ReportSynchro(finished ? 4 : 5);
}

void HdUnit::OnPower(bool on) {
  if (!on) Stop();
}

// 0x98: the text arrives in pieces of 16 bytes.
void HdUnit::OnText(const Request& r) {
  int album = r.p(0) | r.p(1) << 8, track = r.p(4) << 8 | r.p(5), kind = r.p(6);
  int piece = r.p16(10);
  const HdAlbum* a = st_.Album(album);
  // Kind 0 is a title and kind 2 an artist; with track 0 they belong to the album itself.
  if (!a || track > int(a->tracks.size()) || (kind != 0 && kind != 2)) return NotNow(r);
  // Piece 1 starts a new text and discards whatever an unfinished transfer had collected.
  if (piece == 1) {
    text_album_ = album;
    text_track_ = track;
    text_kind_ = kind;
    text_next_ = 1;
    text_.clear();
  }
  // Pieces must follow one another for the same album, track and kind. Anything else ends the
  // transfer, and -1 makes later pieces fail until a new piece 1 arrives.
  if (piece != text_next_ || album != text_album_ || track != text_track_ || kind != text_kind_ || piece > 8) {
    text_album_ = -1;
    return NotNow(r);
  }
  bool end = piece == 8;
  for (size_t i = 0; i < 16; ++i) {
    uint8_t c = r.p(12 + i);
    // A zero byte ends the text early. A text of exactly 16 bytes therefore needs a second piece
    // that begins with zero, while piece 8 ends it in any case, at 128 bytes at most.
    if (c == 0) {
      end = true;
      break;
    }
    text_.push_back(char(c));
  }
  ++text_next_;
  Reply(0x98, Bytes(r.params.begin(), r.params.begin() + std::min<long>(12, long(r.params.size()))));
  if (!end) return;
  text_album_ = -1;
  // The album is changed only after the last piece, so one undo takes back the whole text.
  RememberForUndo(kEditTitle, {album});
  HdAlbum& target = *Album(album);
  if (track == 0) (kind == 0 ? target.title : target.artist) = text_;
  else (kind == 0 ? target.tracks[size_t(track - 1)].title : target.tracks[size_t(track - 1)].artist) = text_;
  Report(0xC4, {uint8_t(album >> 8), uint8_t(album), 0, 0});
}

// The albums an edit changes are kept as they were, so that 0x35 can bring
// them back; the source byte names the edit (reported when it changes).
void HdUnit::RememberForUndo(uint8_t kind, std::initializer_list<int> albums) {
  // Only the latest edit can be undone, because the albums kept for the one before are dropped
  // here.
  undo_albums_.clear();
  for (int n : albums) {
    const HdAlbum* a = st_.Album(n);
    HdAlbum before = a ? *a : HdAlbum{};
    // An album that does not exist is kept as an empty one, so its number has to be set for 0x35
    // to know which one to remove.
    before.number = n;
    undo_albums_.push_back(before);
  }
  st_.source = kind;
}

// 0x33 form, album lo, hi, track hi, lo, 0, 0, target hi, lo, position hi, lo.
void HdUnit::OnEdit(const Request& r) {
  const uint8_t form = r.p(0);
  const int album = r.p(1) | r.p(2) << 8, track = r.p(3) << 8 | r.p(4);
  // Form 3 joins tracks inside one album, so its target is the album itself, and the position
  // names the second track.
  const int target = form == 3 ? album : r.p(7) << 8 | r.p(8), position = r.p(9) << 8 | r.p(10);
  HdAlbum* from = Album(album);
  // Edits are refused during a recording, since removing or moving tracks would leave rec_track
  // pointing at the wrong one.
  const bool busy = st_.play_state == kRecord || st_.play_state == kRecordPause;
  if (form > 3 || !from || busy) return NotNow(r);
  const int count = int(from->tracks.size());
  if (form == 0) return Divide(r, album, track);
  if (form == 1) {
    if (track == 0 || track == 0xFFFF) {  // the whole album
      RememberForUndo(kEditErase, {album});
      st_.albums.erase(album);
      if (st_.album == album) st_.track = 0;
    } else if (track >= 1 && track <= count) {
      RememberForUndo(kEditErase, {album});
      from = Album(album);
      from->tracks.erase(from->tracks.begin() + (track - 1));
      // If the unit stood beyond the new end, it moves to the last track: erasing track 5 of 5
      // while standing on it leaves it on 4.
      if (st_.album == album && st_.track > int(from->tracks.size())) st_.track = int(from->tracks.size());
    } else {
      return NotNow(r);
    }
    Reply(0x33, {0});
    return ReportAlbum(album);
  }
  if (form == 3) return Combine(r, album, track, position);
  HdAlbum* to = Album(target);
  // The limit of 400 tracks does not matter for a move within one album, as its number of tracks
  // stays the same.
  if (track < 1 || track > count || !to || target >= kFirstPlayList || album >= kFirstPlayList ||
      (to != from && to->tracks.size() >= 400))
    return NotNow(r);
  RememberForUndo(kEditMove, {album, target});
  from = Album(album);
  to = Album(target);
  // The track has to be copied out before the erase, which destroys its place in the list.
  const HdTrack moved = from->tracks[size_t(track - 1)];
  from->tracks.erase(from->tracks.begin() + (track - 1));
  // The position is applied with the track already taken out. Moving A in A B C D to position 3
  // leaves B C D and inserts at index 2, giving B C A D, so A does end up third.
  const size_t at = position == 0xFFFF || position < 1 ? to->tracks.size()
                                                       : std::min(to->tracks.size(), size_t(position - 1));
  to->tracks.insert(to->tracks.begin() + long(at), moved);
  Reply(0x33, {0});
  ReportAlbum(album);
  if (target != album) ReportAlbum(target);
}

// Form 0: the track divides at the rehearsal's point (0x32 form 0, 0x46);
// the second part has no texts.
void HdUnit::Divide(const Request& r, int album, int track) {
  HdAlbum* a = Album(album);
  if (track < 1 || track > int(a->tracks.size()) || album >= kFirstPlayList || a->tracks.size() >= 400) return NotNow(r);
  // The point counts in steps of 23.22 ms: 1000 steps are 23220 ms. The sum is made in 64 bits
  // because the point can use all 32 bits.
  const int64_t at = int64_t(divide_point_) * 2322 / 100;
  const HdTrack whole = a->tracks[size_t(track - 1)];
  // Both parts must have some length, so a point at the very start, at the end or beyond it is
  // refused.
  if (at <= 0 || at >= whole.ms) return NotNow(r);
  RememberForUndo(kEditDivide, {album});
  a = Album(album);
  a->tracks[size_t(track - 1)].ms = int(at);
  // Index track is the place right behind the first part. A track of 60000 ms divided at 23220
  // leaves a second part of 36780 ms.
  a->tracks.insert(a->tracks.begin() + track, HdTrack{int(whole.ms - at), "", ""});
  Reply(0x33, {0});
  ReportAlbum(album);
}

// Form 3: the second track is joined to the end of the first; the joined
// track keeps the first one's texts and stands where the first stands once
// the second has gone.
void HdUnit::Combine(const Request& r, int album, int first, int second) {
  HdAlbum* a = Album(album);
  const int count = int(a->tracks.size());
  if (album >= kFirstPlayList || first < 1 || second < 1 || first > count || second > count || first == second)
    return NotNow(r);
  RememberForUndo(kEditCombine, {album});
  a = Album(album);
  HdTrack joined = a->tracks[size_t(first - 1)];
  joined.ms += a->tracks[size_t(second - 1)].ms;
  a->tracks.erase(a->tracks.begin() + (second - 1));
  // Erasing the second track moves the first one down when it stood behind it. With first 4 and
  // second 2 the joined track goes to index 2, now the third; with first 2 and second 4 it stays
  // at index 1.
  a->tracks[size_t(first < second ? first - 1 : first - 2)] = joined;
  if (st_.album == album && st_.track > int(a->tracks.size())) st_.track = int(a->tracks.size());
  Reply(0x33, {0});
  ReportAlbum(album);
}

// 0xCF a, value, album hi, lo, count hi, lo, part, 16 bytes, last flag.
void HdUnit::OnTrackSet(const Request& r) {
  const uint8_t part = r.p(6);
  const int album = r.p(2) << 8 | r.p(3);
  if (part > 3 || st_.play_state == kRecord || st_.play_state == kRecordPause) return NotNow(r);
  // The set arrives in up to four parts of 16 bytes and is kept between requests. Parts that are
  // not sent stay zero and so select no tracks.
  if (track_set_.empty()) track_set_.assign(64, 0);
  for (size_t i = 0; i < 16; ++i) track_set_[part * 16 + i] = r.p(7 + i);
  Reply(0x33, {0});
  // Nothing is erased until the part with the last flag arrives; the earlier ones are only stored
  // and answered.
  if (r.p(23) == 0) return;
  Bytes set;
  // The swap also leaves track_set_ empty, so the next set starts from zeros.
  set.swap(track_set_);
  if (!Album(album)) return;
  RememberForUndo(kEditErase, {album});
  HdAlbum* a = Album(album);
  // Goes from the last track to the first, so an erase does not shift the tracks still to be
  // tested. Track 10 is bit 1 of byte 1.
  for (int t = int(a->tracks.size()); t >= 1; --t)
    if (set[size_t(t - 1) / 8] >> ((t - 1) % 8) & 1) a->tracks.erase(a->tracks.begin() + (t - 1));
  if (st_.album == album && st_.track > int(a->tracks.size())) st_.track = int(a->tracks.size());
  ReportAlbum(album);
}

void HdUnit::Tick(int step_ms) {
  // A negative time means that no state is waiting. The countdown ends when it falls below 0,
  // which also puts it back into that idle condition.
  if (sync_report_ms_ >= 0 && (sync_report_ms_ -= step_ms) < 0) {
    for (uint8_t state : sync_reports_) Report(0xD1, {uint8_t(state == 2 || state == 3 ? 21 : 0), 0, 0, 0, 0, state});
    sync_reports_.clear();
  }
  if (st_.level_reports) {
    level_ms_ += step_ms;
    if (level_ms_ >= 200) {
      // Levels go out about every 200 ms as signed bytes: -12 and -14 while sound runs, -128 on
      // both channels otherwise.
      level_ms_ = 0;
      bool sounding = st_.play_state == kPlay || st_.play_state == kRecord;
      int8_t l = sounding ? -12 : -128, rt = sounding ? -14 : -128;
      Report(0xC2, {st_.level_reports, uint8_t(l), uint8_t(rt), uint8_t(l), uint8_t(rt)});
    }
  }
  if (st_.play_state == kRecord) {
    HdAlbum* a = Album(st_.album);
    if (!a || st_.rec_track < 1) return;
    // A full disk ends the recording. Since the growing track uses up the remaining time, this
    // test has to be made again on each tick.
    if (RemainingMs() <= 0) return Stop();
    a->tracks[size_t(st_.rec_track - 1)].ms += step_ms;
    st_.pos_ms = a->tracks[size_t(st_.rec_track - 1)].ms;
  } else if (st_.play_state == kPlay) {
    const HdAlbum* a = st_.Album(st_.album);
    if (!a || st_.track < 1 || st_.track > int(a->tracks.size())) return;
    // Searching runs at eight times the speed in either direction: a step of 100 ms moves 800 ms.
    // Backwards it halts at the start of the track and does not enter the one before.
    st_.pos_ms = std::max<int64_t>(0, st_.pos_ms + (st_.search ? int64_t(step_ms) * 8 * st_.search : step_ms));
    if (st_.pos_ms >= a->tracks[size_t(st_.track - 1)].ms) {
      // Playing past the last track stops the unit, which also sends the stop report; otherwise
      // the next track starts from 0.
      if (st_.track >= int(a->tracks.size())) return Stop();
      ++st_.track;
      st_.pos_ms = 0;
    }
  } else {
    ForgetReportedSecond();
    return;
  }
  ReportEachSecond(st_.pos_ms, [&] { return CounterBytes(); });
}

void HdUnit::ReportChanges() {
  Bytes presence = Presence();
  // A single changed bit sends the whole map again, its 64 bytes spread over seven pieces.
  if (presence != reported_presence_) {
    reported_presence_ = presence;
    uint8_t pieces = 7;
    for (uint8_t k = 1; k <= pieces; ++k) {
      Bytes piece = {1, 0, pieces, k};
      for (size_t i = 0; i < 10; ++i) {
        size_t at = size_t(k - 1) * 10 + i;
        piece.push_back(at < presence.size() ? presence[at] : 0);
      }
      Report(0x72, piece);
    }
  }
  if (st_.source != reported_source_) {
    reported_source_ = st_.source;
    Report(0x36, {st_.source});
  }
  Bytes s = StatusBytes();
  // The elapsed time alone is not a change worth a status report.
  Bytes cmp = s, old = reported_status_;
  // The time is blanked in the copies used for the comparison only; the report itself carries the
  // real time.
  for (size_t i = 6; i <= 8; ++i) cmp[i] = old[i] = 0;
  if (cmp != old) {
    reported_status_ = s;
    Report(0x70, s);
  }
  // The track record: when the unit moves, and when the album it stands in
  // gains or loses tracks (a recording, an edit).
  const HdAlbum* here = st_.Album(st_.album);
  const int count = here != nullptr ? int(here->tracks.size()) : 0;
  const bool moved = st_.album != reported_album_ || st_.track != reported_track_;
  // A different count matters only within the same album, since two albums may well differ in
  // length and a move is already covered by moved.
  const bool counted = st_.album == reported_album_ && count != reported_count_;
  if (moved || counted) {
    reported_album_ = st_.album;
    reported_track_ = st_.track;
    reported_count_ = count;
    // Moving to track 0 sends no record unless the number of tracks changed too, but the reported
    // copies above are brought up to date either way.
    if (st_.track > 0 || counted) Report(0x71, RecordBytes(st_.album, st_.track));
  }
}

// Sends the status without comparing it, and leaves reported_status_ as it was.
void HdUnit::ReportStatus() { ReportAlways(0x70, StatusBytes()); }

}  // namespace sim
