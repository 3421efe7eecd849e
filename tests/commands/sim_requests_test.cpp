// Every request of the command set that the simulated stereo's units know,
// over a pseudo-terminal: the request is understood and its reply decodes
// to what the stereo holds. One case per unit and topic.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#include "link/device_command.h"
#include "link/wire.h"
#include "tests/commands/commands_test_util.h"

using cmdtest::Bytes;
using cmdtest::CountOf;
using cmdtest::LogText;
using cmdtest::SimRig;

namespace {

// A read right after a change may be answered by the stereo's report of the
// state before it (same opcode, still on its way): reads until the state
// shows, within a loaded machine's patience.
template <class Read>
bool ReadsEventually(Read read) {
  // The deadline is fixed once, before the first read, so slow reads use up the same patience as
  // the pauses between them.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(tavtest::kPatienceMs);
  // The read comes before the clock check, so it runs at least once, and after a pause it gets one
  // more try even when the deadline passed during the sleep. False therefore means that the latest
  // read still showed the old state.
  while (!read()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    // The pause leaves the late report time to arrive and keeps the loop from flooding the link
    // with requests.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A system whose texts sit at the edges: a disc title of exactly 16
// characters, one of 300.
std::string LongTitle() {
  std::string t;
  // The letters cycle through a to z, so a lost or repeated piece of 16 characters shifts the
  // pattern and shows in a comparison. A plain run of one letter would hide it.
  for (int i = 0; i < 300; ++i) t.push_back(static_cast<char>('a' + i % 26));
  return t;
}

// Disc 1 carries the 16-character title and disc 2 the 300-character one, and each has one track.
// A parse failure is reported here, yet a named profile is still returned so that the rig can be
// built and the case fails normally.
sim::Profile EdgeTextProfile() {
  const std::string text = "model HXR-K704VT\nunits main cd md-a tuner timer\nfunction cd\n"
                           "cd 1\n  title Sixteen chars!!!\n  track 3:00 One\n"
                           "cd 2\n  title " + LongTitle() + "\n  track 3:00 Two\n";
  std::string error;
  auto p = sim::Profile::Parse(text, &error);
  EXPECT_TRUE(p.has_value()) << error;
  return p.value_or(sim::Profile::Named("k704vt"));
}

// Gives the main unit only six info bytes, written in hex. A parse failure is not reported here,
// but it can't pass unnoticed: the fallback profile answers 0x15, 0x05 and so on, which the case
// using this profile doesn't accept.
sim::Profile ShortInfoProfile() {
  auto p = sim::Profile::Parse("model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 11 22 33 44 55 66\n");
  return p.value_or(sim::Profile::Named("k704vt"));
}

// A system with the hard-disk unit: two albums.
sim::Profile HdProfile() {
  // The tracks last 3, 4 and 2 minutes. Their sum of 9 minutes is what the counter checks of the
  // hard-disk status case calculate with, so a changed duration here changes the expected values
  // there.
  std::string error;
  auto p = sim::Profile::Parse("model HXR-K704VT\nunits main cd hd tuner timer\n"
                               "hd\n  album 1 Morning Set / Quiet Tide\n  track 3:00 One\n  track 4:00 Two\n"
                               "  album 2 Second\n  track 2:00 Three\n  current 1\n",
                               &error);
  EXPECT_TRUE(p.has_value()) << error;
  return p.value_or(sim::Profile::Named("k704vt"));
}

// The parameters of the last frame received from `address` with `opcode`,
// as the link log shows it.
Bytes LastReceived(const CCommDriver& driver, std::uint8_t address, std::uint8_t opcode) {
  // Stays empty when no frame matches, and also when the matching frame has no parameters; a
  // caller that indexes the result has to check its size first.
  Bytes found;
  std::istringstream in(LogText(driver));
  std::string line;
  while (std::getline(in, line)) {
    // std::getline removes only the newline, so a carriage return left at the end would make the
    // length odd and the frame would be skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Five bytes, ten digits, are the least that reach the opcode at index 4. Odd lengths can't be
    // pairs of hex digits.
    if (line.size() < 10 || line.size() % 2 != 0) continue;
    Bytes f;
    for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
      // One character that isn't a hex digit marks the line as log text. Clearing the bytes makes
      // it fail the size test below, and the check also keeps std::stoi from throwing. The casts
      // are needed because isxdigit is undefined for negative values.
      if (!std::isxdigit(static_cast<unsigned char>(line[i])) || !std::isxdigit(static_cast<unsigned char>(line[i + 1]))) {
        f.clear();
        break;
      }
      f.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
    }
    // In a line starting 0C00609048, 0x90 at index 3 is the address and 0x48 at index 4 the
    // opcode; everything from index 5 on is returned. Each match overwrites the one before, so the
    // last in the log wins.
    if (f.size() >= 5 && f[3] == address && f[4] == opcode) found.assign(f.begin() + 5, f.end());
  }
  return found;
}

// One row of the test table. The profile is a function, not a value, so it is built inside the
// running test, where a parse failure is reported against the right case.
struct SimCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  std::string name;
  std::function<sim::Profile()> profile;
  // The address the CDeviceCommand is created for, such as 0x90 for the CD changer; requests
  // without an address argument of their own depend on it.
  int unit;
  // Sends the requests and checks the replies. It gets the rig too, to compare with the stereo's
  // own state, the driver's log and the events.
  std::function<void(CDeviceCommand&, SimRig&)> run;
};

// Test names and failure messages show the case by its name.
void PrintTo(const SimCase& c, std::ostream* os) { *os << c.name; }

// Wrapped in functions without parameters so that they fit the profile field of a case.
sim::Profile K704() { return sim::Profile::Named("k704vt"); }
sim::Profile K704Dvd() { return sim::Profile::Named("k704vt-dvd"); }

// The literal values expected below belong to the profile named in the same row: changing a
// profile's discs, tracks or defaults means changing them too. Each case gets its own rig, so
// cases can edit state freely and don't depend on their order.
std::vector<SimCase> Cases() {
  return {
      // --- Main unit ------------------------------------------------------
      {"main_model_and_version", K704, 0xC0,
       [](CDeviceCommand& c, SimRig& r) {
         std::string model;
         ASSERT_EQ(c.GetModelName(&model), 0);
         EXPECT_EQ(model, "HXR-K704VT");
         // The driver's debug dialog must show the same name as the command returned.
         EXPECT_EQ(r.driver.GetDebugDialog()->GetModelText(), "HXR-K704VT");
         int a, b, v;
         ASSERT_EQ(c.GetVersion(&a, &b, &v, 0xC0), 0);
         // Comparing the fields as one array puts all of them into a single failure message.
         EXPECT_EQ((std::array<int, 3>{a, b, v}), (std::array<int, 3>{1, 2, 0}));
       }},
      {"main_unit_info", K704, 0xC0,
       [](CDeviceCommand& c, SimRig&) {
         UnitInfo info;
         ASSERT_EQ(c.GetUnitInfo(&info), 0);
         EXPECT_EQ(Bytes(info.bytes, info.bytes + 10), (Bytes{0x15, 0x05, 0, 0, 0, 0, 0x08, 0, 0, 0}));
       }},
      {"main_unit_info_of_six_bytes_leaves_the_rest_zero", ShortInfoProfile, 0xC0,
       [](CDeviceCommand& c, SimRig&) {
         UnitInfo info;
         ASSERT_EQ(c.GetUnitInfo(&info), 0);
         EXPECT_EQ(Bytes(info.bytes, info.bytes + 10), (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0, 0, 0}));
       }},
      {"main_status_and_function", K704, 0xC0,
       [](CDeviceCommand& c, SimRig&) {
         std::uint8_t word[4];
         ASSERT_EQ(c.GetStatusWord(word), 0);
         EXPECT_EQ(Bytes(word, word + 4), (Bytes{0x02, 0, 0, 0}));
         // Starts at a value no reply should give, so a call that reports success without writing
         // its result is noticed. Other cases use -1 the same way.
         int f = -1;
         ASSERT_EQ(c.GetCurrentFunction(&f), 0);
         EXPECT_EQ(f, 0);                      // CD
         EXPECT_EQ(c.SelectFunction(2), 0);    // TUNER, wire code 0x00
         ASSERT_EQ(c.GetCurrentFunction(&f), 0);
         EXPECT_EQ(f, 2);
       }},
      {"main_volume_area_bgmd", K704, 0xC0,
       [](CDeviceCommand& c, SimRig& r) {
         int v = -1;
         ASSERT_EQ(c.GetC7(&v), 0);
         EXPECT_EQ(v, 64);
         EXPECT_EQ(c.SetVolume(40), 0);
         // Step 0 raises the volume by 8: 40 becomes 48. Neither the initial 64 nor the 40 in
         // between equals 48, so a late report of an older state can't satisfy the loop below.
         EXPECT_EQ(c.VolumeStep(0), 0);
         EXPECT_TRUE(ReadsEventually([&] { return c.GetC7(&v) == 0 && v == 48; })) << v;
         EXPECT_EQ(r.stereo.Main().volume, 48);
         ASSERT_EQ(c.Get6B(&v), 0);
         EXPECT_EQ(v, 7);
         // What SendD0 sets is read back through GetCF. The 7 left in v by the previous read makes
         // sure that the 1 comes from this reply.
         EXPECT_EQ(c.SendD0(1), 0);
         ASSERT_EQ(c.GetCF(&v), 0);
         EXPECT_EQ(v, 1);
       }},

      // --- CD changer --------------------------------------------------------
      {"cd_info_status_table", K704, 0x90,
       [](CDeviceCommand& c, SimRig& r) {
         ChangerInfo info;
         ASSERT_EQ(c.GetChangerInfo(&info), 0);
         EXPECT_EQ(info.discCount, 5);
         ChangerStatus st;
         ASSERT_EQ(c.GetChangerStatus(&st), 0);
         EXPECT_EQ(st.disc, r.stereo.Cd().disc);
         // Nothing has been played in this case, and the track field then reads 0xFF instead of a
         // number.
         EXPECT_EQ(st.track, 0xFF);
         EXPECT_EQ(st.type, r.stereo.Cd().play_state);
         std::vector<TableRecord> table;
         ASSERT_EQ(c.ReadTable(5, &table), 0);
         ASSERT_EQ(table.size(), 1u);
         EXPECT_EQ(table[0].bytes[0], 1);
         // Bit n-1 stands for slot n: 0x1B is binary 11011, so bits 0, 1, 3 and 4 are set and bit
         // 2, for the empty slot 3, is clear.
         EXPECT_EQ(table[0].bytes[1], 0x1B);  // discs in slots 1, 2, 4 and 5
       }},
      {"cd_toc_entries", K704, 0x90,
       [](CDeviceCommand& c, SimRig&) {
         TocEntry toc;
         ASSERT_EQ(c.GetTocEntry(1, &toc), 0);
         EXPECT_EQ(toc.disc, 1);
         EXPECT_EQ(toc.state, 1);
         EXPECT_EQ(toc.firstTrack, 1);
         EXPECT_EQ(toc.lastTrack, 6);
         EXPECT_EQ(Bytes(toc.time, toc.time + 4), (Bytes{0, 27, 58, 0}));  // 27:58 in all
         // Only these two bits are checked, and both must be set; the mask leaves the rest of the
         // byte open. The next check looks only at the upper half of its byte in the same way.
         EXPECT_EQ(toc.text & 0x30, 0x30);
         EXPECT_EQ(toc.source >> 4, 2);
         // Asking for an empty slot succeeds, with state 0 as the answer. The entry is reused from
         // disc 1, where state was 1, so the 0 must have been written by this call.
         ASSERT_EQ(c.GetTocEntry(3, &toc), 0);  // an empty slot
         EXPECT_EQ(toc.disc, 3);
         EXPECT_EQ(toc.state, 0);
       }},
      {"cd_item_records", K704, 0x90,
       [](CDeviceCommand& c, SimRig&) {
         ItemRecord rec;
         ASSERT_EQ(c.GetItemRecord(1, 3, &rec), 0);
         EXPECT_EQ((std::array<int, 5>{rec.item, rec.n, rec.hours, rec.minutes, rec.seconds}),
                   (std::array<int, 5>{1, 3, 0, 5, 3}));
         ASSERT_EQ(c.GetItemRecord(2, 1, &rec), 0);
         EXPECT_EQ((std::array<int, 3>{rec.hours, rec.minutes, rec.seconds}), (std::array<int, 3>{0, 3, 28}));
       }},
      {"cd_texts_of_several_pieces", K704, 0x90,
       [](CDeviceCommand& c, SimRig& r) {
         std::string text;
         // The arguments are disc, track and kind of text, with track 0 for the disc itself. This
         // title has 17 characters, one more than the 16 that a first piece holds.
         ASSERT_EQ(c.GetDiscText(1, 0, 0, &text), 0);
         EXPECT_EQ(text, "Salt Air Sketches");
         ASSERT_EQ(c.GetTrackText(1, 0, &text), 0);
         EXPECT_EQ(text, "Quiet Tide Ensemble");
         ASSERT_EQ(c.GetDiscText(2, 3, 0, &text), 0);
         EXPECT_EQ(text, "Tin Radio");
         ASSERT_EQ(c.GetDiscText(2, 1, 2, &text), 0);  // double-byte title
         // Disc 2 is slots[1] and track 1 is tracks[0], since the stereo's containers count from
         // 0.
         EXPECT_EQ(text, r.stereo.Cd().slots[1]->tracks[0].title2);
         // Two empty strings would pass the comparison above, so the text must also be shown to
         // exist.
         EXPECT_FALSE(text.empty());
         // The call succeeds although there is nothing to read, and it has to replace the text
         // left by the previous request.
         ASSERT_EQ(c.GetDiscText(4, 0, 0, &text), 0);  // a disc without texts
         EXPECT_EQ(text, "");
       }},
      {"cd_texts_at_the_piece_boundary_and_the_limit", EdgeTextProfile, 0x90,
       [](CDeviceCommand& c, SimRig& r) {
         // Counts the requests with opcode 0x48 to address 0x90 already in the log, so that the
         // check below sees only those of the next call, whatever was sent earlier.
         const int before = CountOf(LogText(r.driver), "0C00609048");
         std::string text;
         ASSERT_EQ(c.GetDiscText(1, 0, 0, &text), 0);
         EXPECT_EQ(text, "Sixteen chars!!!");
         // The first piece ends with a character, so a second (empty) one is asked for.
         EXPECT_EQ(CountOf(LogText(r.driver), "0C00609048") - before, 2);
         // The 300 characters are cut, and the limit depends on the kind: 255 for kind 0 and 254
         // for kind 1. With the cycling letters the 255th is a 'u', which only the first result
         // still has.
         ASSERT_EQ(c.GetDiscText(2, 0, 0, &text), 0);
         EXPECT_EQ(text, LongTitle().substr(0, 255));
         ASSERT_EQ(c.GetDiscText(2, 0, 1, &text), 0);
         EXPECT_EQ(text, LongTitle().substr(0, 254));
       }},
      {"cd_time_query", K704, 0x90,
       [](CDeviceCommand& c, SimRig&) {
         std::uint8_t t[4];
         // With nothing playing the request still succeeds; the three time bytes are 0xFF instead.
         EXPECT_EQ(c.Query28(0, t), 0);  // the current disc's time: none playing
         EXPECT_EQ(Bytes(t, t + 4), (Bytes{0, 0xFF, 0xFF, 0xFF}));
         ASSERT_EQ(c.PlayItem(1, 2, 0), 0);
         ASSERT_EQ(c.Query28(1, t), 0);
         // The first byte repeats the kind asked for, here 1, and hours, minutes and seconds
         // follow: 0, 3, 55.
         EXPECT_EQ(Bytes(t, t + 4), (Bytes{1, 0, 3, 55}));  // the remaining time of track 2
         EXPECT_EQ(c.Request28(0), 0);
       }},

      {"cd_synchro_program", K704, 0x90,
       [](CDeviceCommand& c, SimRig& r) {
         ASSERT_EQ(c.SyncRecordStep(0, 0), 0);                 // a fresh program
         ASSERT_EQ(c.SyncRecordStart(1, 1, 2, 0, 1), 0);       // disc 1, track 2; six 0xDA follow
         ASSERT_EQ(c.SyncRecordStart(2, 5, 1, 0, 0), 0);       // disc 5, track 1; no waiting
         // One entry for each of the two starts; an entry surviving the reset at the top would
         // make it three.
         EXPECT_EQ(r.stereo.Cd().program.size(), 2u);
       }},

      // --- DVD changer -------------------------------------------------------
      {"dvd_texts_toc_titles", K704Dvd, 0x40,
       [](CDeviceCommand& c, SimRig&) {
         std::string text;
         ASSERT_EQ(c.GetDiscText(1, 0, 0, &text), 0);
         EXPECT_EQ(text, "Harbour Festival Live");
         TocEntry toc;
         ASSERT_EQ(c.GetTocEntry(1, &toc), 0);
         EXPECT_EQ(toc.state, 3);  // DVD video
         EXPECT_EQ(toc.lastTrack, 2);
         Query4ERecord q;
         ASSERT_EQ(c.Query4E(1, 1, &q), 0);
         EXPECT_EQ((std::array<int, 4>{q.item, q.p2, q.p3, q.p4}), (std::array<int, 4>{1, 1, 1, 14}));
         ItemRecord rec;
         ASSERT_EQ(c.GetItemRecord(1, 1, &rec), 0);
         // A title of more than an hour gives the hours field a value other than 0, which the CD
         // and MD item records checked in this table don't.
         EXPECT_EQ((std::array<int, 3>{rec.hours, rec.minutes, rec.seconds}), (std::array<int, 3>{1, 4, 30}));
       }},

      // --- MD deck -----------------------------------------------------------
      {"md_unit_info_both_forms", K704, 0xB0,
       [](CDeviceCommand& c, SimRig&) {
         MdUnitInfo info;
         ASSERT_EQ(c.GetMdUnitInfo(&info), 0);
         EXPECT_EQ(info.slots, 1);
         MdInfoBlock block;
         ASSERT_EQ(c.GetMdInfoBlock(&block, true), 0);
         EXPECT_EQ(block.slots, 1);
         EXPECT_EQ(block.version, 1);
         EXPECT_FALSE(block.input6.IsDigital());
         EXPECT_TRUE(block.input7.IsOptical());
         EXPECT_EQ(block.input7.Number(), 1);
         EXPECT_TRUE(block.analog1.Exists());
         EXPECT_FALSE(block.analog2.Exists());
         EXPECT_EQ(block.extra.desc, 0);  // version below 4: no sixth input
         // The block is reused on purpose: the long form has just filled the inputs, so a zero in
         // input7 shows that the short form clears what it doesn't deliver.
         ASSERT_EQ(c.GetMdInfoBlock(&block, false), 0);
         EXPECT_EQ(block.input7.desc, 0);  // short form: no inputs
       }},
      {"md_status_and_toc", K704, 0xB0,
       [](CDeviceCommand& c, SimRig& r) {
         MdStatus st;
         ASSERT_EQ(c.GetMdStatus(&st), 0);
         EXPECT_EQ(st.disc, 1);
         EXPECT_EQ(st.track, 0);
         // The play state sits at index 1 of the array and the ready byte at index 8. Both are
         // compared with the stereo's own fields, not with constants.
         EXPECT_EQ(st.s[1], r.stereo.Md(0).play_state);
         EXPECT_EQ(st.s[8], r.stereo.Md(0).ready);
         int b = -1;
         ASSERT_EQ(c.GetMdStatusByte(&b), 0);
         EXPECT_EQ(b, r.stereo.Md(0).condition);
         MdTocEntry toc;
         ASSERT_EQ(c.GetMdTocEntry(1, &toc), 0);
         EXPECT_EQ(toc.firstTrack, 1);
         EXPECT_EQ(toc.lastTrack, 7);
         EXPECT_EQ((std::array<int, 3>{toc.hours, toc.minutes, toc.seconds}), (std::array<int, 3>{0, 27, 9}));
         EXPECT_EQ(toc.flags, 0);  // not write-protected
       }},
      {"md_item_records", K704, 0xB0,
       [](CDeviceCommand& c, SimRig&) {
         ItemRecord rec;
         ASSERT_EQ(c.GetMdItemRecord(1, 4, &rec), 0);  // 5:10 LP2
         EXPECT_EQ((std::array<int, 5>{rec.item, rec.n, rec.hours, rec.minutes, rec.seconds}),
                   (std::array<int, 5>{1, 4, 0, 5, 10}));
         EXPECT_EQ(rec.extra[0], 0xC2);
         // The two record requests place the mode differently: GetMdItemRecord leaves 0xC2 in
         // extra[0], while this one leaves 0 there and puts 0xC2 into extra[1]. The 0 also shows
         // that the reused record was overwritten.
         ASSERT_EQ(c.GetItemRecord(1, 4, &rec), 0);  // the 0x45 form: mode 2 becomes 0xC2
         EXPECT_EQ(rec.extra[0], 0);
         EXPECT_EQ(rec.extra[1], 0xC2);
         ASSERT_EQ(c.GetItemRecord(1, 1, &rec), 0);  // SP
         EXPECT_EQ(rec.extra[1], 0xC6);
       }},
      {"md_titles_of_several_pieces", K704, 0xB0,
       [](CDeviceCommand& c, SimRig& r) {
         const auto md = r.stereo.Md(0);
         std::string text;
         ASSERT_EQ(c.GetDiscText(1, 0, 0, &text), 0);
         EXPECT_EQ(text, md.disc->title);
         // Guards the case itself: with a much shorter title in the profile, the read would no
         // longer cover a text of several pieces.
         EXPECT_GT(text.size(), 32u);
         ASSERT_EQ(c.GetDiscText(1, 2, 0, &text), 0);
         EXPECT_EQ(text, "Coffee at the Border");
         ASSERT_EQ(c.GetDiscText(1, 1, 1, &text), 0);  // double-byte
         EXPECT_EQ(text, md.disc->tracks[0].title2);
         EXPECT_FALSE(text.empty());
       }},
      {"md_title_written_in_pieces_reads_back", K704, 0xB0,
       [](CDeviceCommand& c, SimRig& r) {
         const std::string title = "A title of forty characters, for pieces.";
         ASSERT_EQ(title.size(), 40u);
         int space = 0;
         ASSERT_EQ(c.MdQueryTitleSpace(1, 3, 0, &space), 0);
         EXPECT_GE(space, 40);
         ASSERT_EQ(c.MdWriteTitle(1, 3, 0, title), 0);
         // The title is checked in the stereo as well as by reading it back below. A round trip
         // alone would miss an error that writing and reading make in the same way.
         EXPECT_EQ(r.stereo.Md(0).disc->tracks[2].title, title);
         std::string back;
         ASSERT_EQ(c.GetDiscText(1, 3, 0, &back), 0);
         EXPECT_EQ(back, title);
       }},
      {"md_settings", K704, 0xB0,
       [](CDeviceCommand& c, SimRig& r) {
         int v = -1;
         ASSERT_EQ(c.GetC8(&v), 0);
         EXPECT_EQ(v, 0);
         ASSERT_EQ(c.GetCA(0xFF, &v), 0);
         EXPECT_EQ(v, 0);
         ASSERT_EQ(c.GetFaderTime(1, &v), 0);
         EXPECT_EQ(v, 3);
         // 5 differs from the 3 just read, so the second read can't pass on the unchanged default.
         ASSERT_EQ(c.SetFaderTime(1, 5), 0);
         ASSERT_EQ(c.GetFaderTime(1, &v), 0);
         EXPECT_EQ(v, 5);
         ASSERT_EQ(c.SetSyncLevel(7), 0);
         ASSERT_EQ(c.GetSyncLevel(&v), 0);
         EXPECT_EQ(v, 7);
         ASSERT_EQ(c.ReadLevel(1, &v), 0);
         EXPECT_EQ(v, 0x0100);
         // WriteLevel takes the value through the pointer and puts the reply's value back into it.
         // The halves 0x02 and 0x34 differ, so swapped bytes would show.
         v = 0x0234;
         ASSERT_EQ(c.WriteLevel(1, &v), 0);
         EXPECT_EQ(v, 0x0234);
         ASSERT_EQ(c.MdSetOption(4, 1), 0);
         EXPECT_EQ(r.stereo.Md(0).option, 4);
         EXPECT_EQ(r.stereo.Md(0).rec_mode, 1);
         int seconds = -1;
         ASSERT_EQ(c.GetMd54(1, &seconds), 0);
         EXPECT_GT(seconds, 0);
         // The upper bound is twice the seconds of 80 minutes, 9600. A range is checked, not an
         // exact value.
         EXPECT_LE(seconds, 80 * 60 * 2);
       }},
      {"md_edits", K704, 0xB0,
       [](CDeviceCommand& c, SimRig& r) {
         // Fetches the deck anew on each call, so the list shows the disc after the latest edit.
         auto titles = [&] {
           std::vector<std::string> t;
           const auto md = r.stereo.Md(0);
           for (const auto& tr : md.disc->tracks) t.push_back(tr.title);
           return t;
         };
         // The edits build on each other, and every track number refers to the list left by the
         // step before. The disc starts with 7 tracks; the count goes to 6, then 5 by combining,
         // back to 6 by the undo, and to 4.
         ASSERT_EQ(c.MdErase(7), 0);
         EXPECT_EQ(titles().size(), 6u);
         // "Early Start" was track 1 and is now track 2, which is index 1.
         ASSERT_EQ(c.MdMove(1, 2), 0);
         EXPECT_EQ(titles()[1], "Early Start");
         // Comes before the combine so that MdUndo has a state to return to: 6 tracks, with the
         // move still in effect.
         ASSERT_EQ(c.MdPrepareUndo(), 0);
         ASSERT_EQ(c.MdCheckCombine(2, 3), 0);
         ASSERT_EQ(c.MdCombine(2, 3, 1), 0);
         EXPECT_EQ(titles().size(), 5u);
         ASSERT_EQ(c.MdUndo(), 0);
         EXPECT_EQ(titles().size(), 6u);
         MdTrackSet set{0, {}};
         // Bit n-1 stands for track n, so 0x03 selects tracks 1 and 2. What was track 3, "Wide
         // Open Lanes", then moves up to index 0.
         set.bits[0] = 0x03;  // tracks 1 and 2
         ASSERT_EQ(c.MdEraseTracks(set), 0);
         EXPECT_EQ(titles().size(), 4u);
         EXPECT_EQ(titles()[0], "Wide Open Lanes");
         EXPECT_EQ(c.MdErase(9), lres::kCannotExecute);  // no such track
       }},
      {"md_divide_at_the_read_position_and_ab_erase", K704, 0xB0,
       [](CDeviceCommand& c, SimRig& r) {
         // Playing comes first because the position read and the division below work at the place
         // the deck is playing.
         ASSERT_EQ(c.PlayItem(1, 2, 0), 0);
         MdPoint at;
         ASSERT_EQ(c.MdReadPosition(&at), 0);
         EXPECT_GT(at.item, 0);  // the middle of the track
         ASSERT_EQ(c.MdDivide(1), 0);
         // The 7 tracks of the disc and one more from the division. The numbers used below are
         // those after it.
         EXPECT_EQ(r.stereo.Md(0).disc->tracks.size(), 8u);
         ASSERT_EQ(c.PlayItem(1, 5, 0), 0);
         AbEraseInfo a, b;
         // Point 0 is asked for before point 1, and the reply repeats the point's number in p0.
         // The second must lie later than the first, or there would be no stretch to erase.
         ASSERT_EQ(c.MdQueryAbErase(0, &a), 0);
         ASSERT_EQ(c.MdQueryAbErase(1, &b), 0);
         EXPECT_EQ(a.p0, 0);
         EXPECT_EQ(b.p0, 1);
         EXPECT_GT(b.value, a.value);
         const int before = r.stereo.Md(0).disc->tracks[4].ms;
         ASSERT_EQ(c.MdAbErase(5, 1), 0);
         // Erasing between the points shortens the track but keeps it, so tracks[4], track 5, can
         // be compared with its former length.
         EXPECT_LT(r.stereo.Md(0).disc->tracks[4].ms, before);
       }},
      {"md_sf_edit_and_d1_exchanges", K704, 0xB0,
       [](CDeviceCommand& c, SimRig& r) {
         SfEditRecord rec{1, 0, 0x0203, 4, 5, 0x0607, 8, 9, 10};
         // MdSfEditStart writes the replies into the record it is given, so a copy is kept to
         // compare with. Values such as 0x0203 have two different halves, which would show swapped
         // bytes.
         const SfEditRecord sent = rec;
         ASSERT_EQ(c.MdSfEditStart(&rec, 1), 0);  // p1 0: two replies
         EXPECT_EQ(rec.f2, sent.f2);
         EXPECT_EQ(rec.f6, sent.f6);
         EXPECT_EQ(rec.f10, sent.f10);
         ASSERT_EQ(c.MdSfEditNext(rec), 0);
         // Waits until the stereo has worked off what was sent; counting the steps earlier could
         // miss the second one.
         ASSERT_TRUE(r.stereo.Sync());
         EXPECT_EQ(r.stereo.Md(0).sf_steps.size(), 2u);
         EXPECT_EQ(c.MdCmdD1(1, 2, 3, 0), 0);
         EXPECT_EQ(c.MdCmdD1(1, 2, 3, 1), 0);
         EXPECT_EQ(c.GetTimeout(), cmdtx::kReplyTimeoutMs);  // raised only for the exchange
       }},
      {"md_model_and_version", K704, 0xB0,
       [](CDeviceCommand& c, SimRig&) {
         std::string model;
         ASSERT_EQ(c.GetModelName(&model), 0);
         EXPECT_EQ(model, "HXR-K704VT");
         int a, b, v;
         // The version belongs to the unit addressed: 1, 10, 0 here against 1, 2, 0 for the main
         // unit, while the model name is the same through both.
         ASSERT_EQ(c.GetVersion(&a, &b, &v, 0xB0), 0);
         EXPECT_EQ((std::array<int, 3>{a, b, v}), (std::array<int, 3>{1, 10, 0}));
       }},

      // --- Hard-disk unit -------------------------------------------------------
      {"hd_unit_info_and_ranges", HdProfile, 0x60,
       [](CDeviceCommand& c, SimRig&) {
         ASSERT_EQ(c.HdCmdEF(), 0);
         HdUnitInfo info;
         ASSERT_EQ(c.HdGetUnitInfo(&info), 0);
         EXPECT_EQ((std::array<int, 2>{info.digitalCount, info.analogCount}), (std::array<int, 2>{1, 1}));
         EXPECT_EQ((std::array<int, 3>{info.digital[0].kind, info.digital[0].bits4to6, info.digital[0].number}),
                   (std::array<int, 3>{1, 1, 1}));
         EXPECT_EQ((std::array<int, 2>{info.analog[0].kind, info.analog[0].number}), (std::array<int, 2>{4, 1}));
         EXPECT_EQ((std::array<int, 5>{info.values[0], info.values[1], info.values[2], info.values[3], info.values[4]}),
                   (std::array<int, 5>{510, 500, 10, 501, 20000}));
         EXPECT_EQ((std::array<int, 2>{info.p3bit5, info.p3bit0}), (std::array<int, 2>{1, 1}));
         EXPECT_TRUE(info.p5any012);
         HdRecordA2 range;
         ASSERT_EQ(c.HdQueryA2(1, &range), 0);
         EXPECT_EQ(range.p0, 1);
         EXPECT_EQ(range.p5bit0, 1);
         // 500, 501 and 10 also appear in the unit info above, as does the 20000 in v18; the two
         // replies describe the same limits and must agree.
         EXPECT_EQ((std::array<int, 5>{range.values[0], range.values[1], range.values[2], range.values[3], range.values[4]}),
                   (std::array<int, 5>{1, 500, 501, 10, 2}));
         EXPECT_EQ(range.v18, 20000u);
       }},
      {"hd_status_counters_levels", HdProfile, 0x60,
       [](CDeviceCommand& c, SimRig& r) {
         HdStatus st;
         ASSERT_EQ(c.HdGetStatus(&st), 0);
         EXPECT_EQ(st.p0, 16);  // stopped
         ASSERT_EQ(c.HdSend50(1, 2, 0), 0);  // play album 1, track 2
         ASSERT_EQ(c.HdGetStatus(&st), 0);
         EXPECT_EQ(st.p0, 17);
         EXPECT_EQ(r.stereo.Hd().track, 2);
         ASSERT_EQ(c.HdCmdA0(0, 0, 0, 1, 0, &st), 0);  // answered with the status
         EXPECT_EQ(st.p0, 17);
         std::uint8_t counter[4], left[5], level[2];
         // Kind 16: the disk's share in use, per cent and hundredths (9
         // minutes of 100 hours: 0.15 %).
         ASSERT_EQ(c.HdQuery28(16, counter), 0);
         // The first byte repeats the kind. The share is 9 of 6000 minutes, 0.0015, which gives 0
         // per cent and 15 hundredths.
         EXPECT_EQ(counter[0], 16);
         EXPECT_EQ((Bytes{counter[1], counter[2]}), (Bytes{0, 15}));
         // The minutes left: 100 hours less 9 minutes.
         ASSERT_EQ(c.HdQuery54(1, 16, left), 0);
         EXPECT_EQ((Bytes{left[0], left[1], left[4]}), (Bytes{1, 16, 0}));
         // The minutes come high byte first: 5991 is 0x1767, so left[2] is 0x17 and left[3] is
         // 0x67.
         EXPECT_EQ(left[2] << 8 | left[3], 100 * 60 - 9);
         ASSERT_EQ(c.HdSend57(1, 5), 0);
         ASSERT_EQ(c.HdQuery57(level), 0);
         EXPECT_EQ(level[0], 5);
         HdRecordCE ce;
         ASSERT_EQ(c.HdQueryCE(3, &ce), 0);
         EXPECT_EQ((std::array<int, 2>{ce.p0, ce.w1}), (std::array<int, 2>{3, 0x0100}));
         int source = 0;
         ASSERT_EQ(c.HdQuery36(&source), 0);
         EXPECT_EQ(source, 255);
         EXPECT_EQ(c.HdCmd3E(2), 0);
         // Holds only as long as no step above edits the disk; with an edit before it, the undo
         // could succeed.
         EXPECT_NE(c.HdCmd35(), 0) << "no edit to undo";
       }},
      {"hd_table_records_and_texts", HdProfile, 0x60,
       [](CDeviceCommand& c, SimRig& r) {
         std::vector<HdTableRecord> table;
         ASSERT_EQ(c.HdReadTable(10, &table), 0);
         ASSERT_EQ(table.size(), 1u);
         EXPECT_EQ(table[0].bytes[0], 0x03);  // albums 1 and 2
         HdItemRecord item;
         // The key holds the album in the low 16 bits and the track above them: album 1, track 2
         // is 0x00020001.
         ASSERT_EQ(c.HdGetRecord(1u | 2u << 16, &item), 0);  // album 1, track 2
         EXPECT_EQ(item.p0, 1);
         // A missing track isn't an error here: the call returns 0 and only p0 tells the
         // difference, unlike MdErase, which returns kCannotExecute.
         ASSERT_EQ(c.HdGetRecord(1u | 9u << 16, &item), 0);  // no such track
         EXPECT_EQ(item.p0, 0);
         const std::string title = "A title of three pieces, for the unit.";
         ASSERT_EQ(c.HdCmd98(1, 1, 0, title), 0);  // album 1, track 1, kind 0 (title)
         // Albums are looked up by their number, tracks by an index from 0.
         EXPECT_EQ(r.stereo.Hd().albums.at(1).tracks[0].title, title);
       }},

      // --- Timer and clock ----------------------------------------------------
      {"timer_info_and_clock", K704, 0xC2,
       [](CDeviceCommand& c, SimRig&) {
         std::uint8_t info2[2], info6[6];
         ASSERT_EQ(c.GetTimerInfo(info2), 0);
         EXPECT_EQ(Bytes(info2, info2 + 2), (Bytes{3, 0}));
         ASSERT_EQ(c.GetTimerUnitInfo(info6), 0);
         EXPECT_EQ(Bytes(info6, info6 + 6), (Bytes{3, 0, 3, 0, 5, 0}));
         int mode = -1;
         ASSERT_EQ(c.Get23(&mode), 0);
         EXPECT_EQ(mode, 2);
         ClockRecord clk;
         ASSERT_EQ(c.GetClock(&clk), 0);
         EXPECT_EQ((std::array<int, 6>{clk.flag, clk.year, clk.month, clk.day, clk.hour, clk.minute}),
                   (std::array<int, 6>{1, 2024, 5, 4, 9, 30}));
         // Year, month, day, hour and minute all differ from the values read before, so each one
         // shows whether it was really set.
         ASSERT_EQ(c.SetClock(ClockRecord{0, 2031, 12, 24, 18, 5, 0, 3}), 0);
         ASSERT_EQ(c.GetClock(&clk), 0);
         EXPECT_EQ((std::array<int, 5>{clk.year, clk.month, clk.day, clk.hour, clk.minute}),
                   (std::array<int, 5>{2031, 12, 24, 18, 5}));
         EXPECT_EQ(clk.p8, 3);  // the weekday byte
       }},
      {"timer_programs", K704, 0xC2,
       [](CDeviceCommand& c, SimRig& r) {
         // The timer reports what a send changes (0xCAD3, 0xCAD2); those
         // reports are routed before the next request asks.
         r.driver.SetEventMask(0x080);
         r.driver.SetEventMode(1);
         // Counts all events with the code since the case began, not only new ones. That is why
         // the later wait for 0xCAD2 asks for 2: the first came from SetTimerProgram. Further
         // reports don't disturb it.
         auto reported = [&](unsigned code, std::size_t count) {
           return cmdtest::WaitUntil([&] {
             std::size_t n = 0;
             for (unsigned c2 : r.events.Codes()) n += c2 == code;
             return n >= count;
           });
         };
         TimerProgramRecord prog{};
         // v[0] is an input, the number of the program wanted; the call fills the other fields.
         prog.v[0] = 1;
         ASSERT_EQ(c.GetTimerProgram(&prog), 0);
         const auto held = r.stereo.Timer().programs[1];
         EXPECT_EQ(prog.v[0], 1);
         for (int i = 1; i < 8; ++i) EXPECT_EQ(prog.v[i], held[static_cast<std::size_t>(i)]) << i;
         // Bytes 8 and 9 of the stored program form one value, high byte first.
         EXPECT_EQ(prog.w8, held[8] << 8 | held[9]);
         // The first value is the program number and each later one equals its own index, so a
         // shifted field shows at once: v[7] must be 7 and v11 must be 11.
         const int values[12] = {5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
         ASSERT_EQ(c.SetTimerProgram(values), 0);
         ASSERT_TRUE(reported(0xCAD3, 1) && reported(0xCAD2, 1));
         prog.v[0] = 5;
         ASSERT_EQ(c.GetTimerProgram(&prog), 0);
         EXPECT_EQ((std::array<int, 4>{prog.v[0], prog.v[1], prog.v[7], prog.v11}), (std::array<int, 4>{5, 1, 7, 11}));
         EXPECT_EQ(prog.v22, 0xFF);
         std::uint8_t state[4];
         ASSERT_EQ(c.GetD2(state), 0);
         EXPECT_EQ(state[1], r.stereo.Timer().stored_bits);
         ASSERT_EQ(c.SendD5(0x10), 0);
         ASSERT_TRUE(reported(0xCAD2, 2));
         ASSERT_EQ(c.GetD2(state), 0);
         EXPECT_EQ(state[0], 0x10);
         prog.v[0] = 9;  // no such program
         EXPECT_EQ(c.GetTimerProgram(&prog), lres::kCannotExecute);
         // v[1] was 1 from program 5, so the 0 shows that a refused read clears the record instead
         // of leaving old values in it.
         EXPECT_EQ(prog.v[1], 0);
       }},

      // --- Tuner ---------------------------------------------------------------
      {"tuner_status_and_presets", K704, 0xC1,
       [](CDeviceCommand& c, SimRig& r) {
         TunerStation st;
         ASSERT_EQ(c.GetTunerStatus(&st), 0);
         EXPECT_EQ((std::array<int, 3>{st.band, st.preset, st.frequency}), (std::array<int, 3>{0, 1, 8760}));
         // Band 0 and preset 3 are the question; the reply overwrites the record.
         TunerStation p{0, 3, 0, 0, 0};
         ASSERT_EQ(c.ReadPreset(&p), 0);
         EXPECT_EQ(p.frequency, 8910);
         EXPECT_EQ(p.band, 0x80);  // the band byte as sent, bit 7 set
         EXPECT_EQ(p.preset, 3);
         ASSERT_EQ(c.SelectPreset(0, 5), 0);
         EXPECT_TRUE(ReadsEventually([&] { return c.GetTunerStatus(&st) == 0 && st.preset == 5; }));
         EXPECT_EQ(st.frequency, 9130);
         ASSERT_EQ(c.StepNext(0), 0);
         // The station found isn't fixed here, so the loop waits for anything above 9130 and the
         // exact frequency is then compared with the stereo's.
         EXPECT_TRUE(ReadsEventually([&] { return c.GetTunerStatus(&st) == 0 && st.frequency > 9130; }));
         EXPECT_EQ(st.frequency, r.stereo.Tuner().frequency);
         ASSERT_EQ(c.MemorizePreset(TunerStation{0, 2, 0, 0, 0}), 0);
         // The record passed in has frequency 0, so the value stored must be the current
         // station's. Preset 2 of band 0 is presets[0][1].
         EXPECT_EQ(r.stereo.Tuner().presets[0][1], st.frequency);
         ASSERT_EQ(c.WritePreset(0, 9000), 0);
         ASSERT_EQ(c.Send0A(0), 0);
         // The flag belongs to the later of the two commands, so a status that shows it already
         // includes the 9000 set before it.
         EXPECT_TRUE(ReadsEventually([&] { return c.GetTunerStatus(&st) == 0 && (st.flags & 0x80) != 0; }));  // mono
         EXPECT_EQ(st.frequency, 9000);
         ASSERT_EQ(c.SelectBand(1), 0);
         EXPECT_TRUE(ReadsEventually([&] { return c.GetTunerStatus(&st) == 0 && st.band == 1; }));
         int key = -1;
         ASSERT_EQ(c.SendBandKey(2), 0);
         ASSERT_EQ(c.GetDD(&key), 0);
         EXPECT_EQ(key, 2);
       }},
      {"tuner_info_fields_in_reply_order", K704, 0xC1,
       [](CDeviceCommand& c, SimRig& r) {
         TunerInfo info;
         ASSERT_EQ(c.GetTunerInfo(&info), 0);
         const Bytes p = LastReceived(r.driver, 0xC9, 0x61);
         // Must stop the case when the frame is missing or short, because the lines below read up
         // to index 6.
         ASSERT_GE(p.size(), 7u);
         // The expected values are taken from the raw reply in the log, where the tuner addressed
         // as 0xC1 answers as 0xC9. This checks the order of the decoded fields without fixing the
         // numbers.
         EXPECT_EQ(Bytes(info.presetCounts, info.presetCounts + 6), Bytes(p.begin(), p.begin() + 6));
         EXPECT_EQ(info.p6, p[6]);
       }},
  };
}

class SimRequests : public ::testing::TestWithParam<SimCase> {};

}  // namespace

// Builds a new stereo and link for each case, runs it, then checks what must hold for every case.
// The rig is declared before the command object, which keeps a pointer to the rig's driver and so
// must be destroyed first.
TEST_P(SimRequests, ReplyDecodesToTheStereosState) {
  const SimCase& k = GetParam();
  SimRig rig(k.profile());
  ASSERT_TRUE(rig.connected);
  CDeviceCommand cmd(k.unit, &rig.driver);
  // A failed ASSERT inside the case only leaves its lambda, so the checks below still run and the
  // log is still examined.
  k.run(cmd, rig);
  EXPECT_EQ(rig.driver.GetRoutingCounter(), 1);
  const std::string log = LogText(rig.driver);
  // Correct values aren't enough: a case that needed a retry or ran into a timeout fails too, and
  // the whole log is printed to show where.
  EXPECT_EQ(CountOf(log, "## Retry") + CountOf(log, "Timeout occured"), 0) << log;
}

// The generator names each test after its case, so a single one can be picked with a filter
// instead of by a number that changes when rows are added.
INSTANTIATE_TEST_SUITE_P(EveryUnit, SimRequests, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SimCase>& info) { return info.param.name; });
