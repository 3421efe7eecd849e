// The disc-information and print panels over the simulated stereo: the
// URL button opens the disc's web address (also for a track without one)
// and refuses anything else with a message; the clip editor's rule on
// selected tracks; Seamless flips the MD deck's option bit and swaps its
// two buttons.
#include <gtest/gtest.h>

#include "app/api/cddb.h"
#include "app/part_registry.h"
#include "discdb/disc_database.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "sourcewin/disc_info_panel.h"
#include "sourcewin/rec_panel.h"
#include "tests/common/hd_unit_stand_in.h"
#include "tests/common/text_fit.h"
#include "tests/sourcewin/panel_rig.h"
#include "units/md_deck.h"

using namespace plat;
using paneltest::PanelView;

namespace {

// A K704VT whose MD deck has the seamless feature.
sim::Profile SeamlessProfile() {
  const char* text =
      "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
      "info md 00 01 01 00 00 01 00 00 00 11 00 00 00 00 00 01 00 00 00 00 00 00 00 00\n"
      "version main 1.2\nversion md-a 2.10\nfunction cd\ncd 1\n  title Road Songs\n  track 3:10 One\n"
      "md-a\n  title Tape Copies\n  track 3:20 sp Early Start\n";
  // A text that does not parse yields the built-in K704VT profile instead, so the Seamless test
  // asserts the deck's feature bit itself before it relies on it.
  auto profile = sim::Profile::Parse(text);
  return profile ? *profile : sim::Profile::Named("k704vt");
}

// Holds the simulated stereo and one open view into which a test puts its panel. A constructor
// cannot report failure, so it leaves the result in ok, which a test asserts before it opens a
// panel. The view is not opened when the stereo did not start.
struct InfoRig {
  explicit InfoRig(const sim::Profile& profile = sim::Profile::Named("k704vt")) : bar(profile, TAVREL_TEST_OUT_DIR) {
    ok = bar.ok && view.Open(&bar.app);
  }
  // Builds the panel as a source window in device mode, points it at the deck's current disc if it
  // has a deck, and moves it into the view with a callback that lays it out. Entries 8 and 13 of
  // the shared rectangles are replaced by areas 400 wide. The view takes over the unique_ptr; the
  // caller keeps a plain pointer.
  template <class Panel>
  Panel* Open(FunctionSlot source) {
    auto p = std::make_unique<Panel>(&bar.app, source, &view, dispflag::kSourceWindow | dispflag::kModeDevice, &view.backDc);
    if (p->m_pDevice != nullptr) p->SetCurrentItem(p->m_pDevice->GetCurrentDisc());
    auto rects = paneltest::PaneRects();
    rects[8] = RECT{0, 0, 400, 10};
    rects[13] = RECT{0, 0, 400, 60};
    return view.Adopt(std::move(p), [&](CFuncPanel& f) { f.Layout(rects, false); });
  }
  // Clicks through the message queue: the down and up messages are posted at the button's centre,
  // Flush handles them, and Settle then gives the simulated stereo its turn. A failed ASSERT here
  // leaves this function but not the calling test, which goes on to its own checks.
  void Press(int button) {
    const POINT p = view.CentreOf(button);
    test::PostMouseDown(view.GetSafeHwnd(), p.x, p.y);
    test::PostMouseUp(view.GetSafeHwnd(), p.x, p.y);
    ASSERT_TRUE(test::Flush());
    bar.Settle();
  }
  // Declared before the view because members are built in this order and destroyed in reverse: the
  // view opens on bar.app and has to be gone before it.
  mbtest::BarRig bar;
  PanelView view;
  bool ok = false;
};

// Makes the given tracks the whole selection of the disc. The first loop clears the selected bit
// on tracks 1 to the track count, the second sets it on those listed, and the other flag bits stay
// as they were. An empty list leaves nothing selected. Note the order of arguments: the setter
// takes track, flags, disc.
void SelectOnly(CDiscDeck* deck, int disc, std::initializer_list<int> tracks) {
  for (int t = 1; t <= deck->GetTrackCount(disc); ++t)
    deck->SetTrackFlags(t, deck->GetTrackFlags(t, disc) & ~trackflag::kSelected, disc);
  for (int t : tracks) deck->SetTrackFlags(t, deck->GetTrackFlags(t, disc) | trackflag::kSelected, disc);
}

TEST(DiscInfoPanel, UrlOpensWebAddressesOnlyAndATrackFallsBackToTheDisc) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  auto* panel = rig.Open<CDiscInfoPanel>(slot::kCd);
  CDiscDeck* deck = panel->m_pDevice;
  const int disc = deck->GetCurrentDisc();
  const int record = deck->GetDiscRecord(disc, 0);
  ASSERT_GE(record, 0);
  CDiscDatabase* db = GetDiscDatabase(&rig.bar.app, GetDiscDatabaseIndex(&rig.bar.app, slot::kCd));
  ASSERT_NE(db, nullptr);

  std::vector<std::string> opened, boxes;
  bool browser = true;
  // Stands in for the desktop's launcher. It captures browser by reference, so each case can
  // switch it before the press; a failed launch is not recorded, which leaves opened empty for
  // that case.
  test::SetShellHook([&](const test::ShellRequest& r) {
    if (!browser) return test::ShellAnswer::Failed;
    opened.push_back(r.target);
    return test::ShellAnswer::Done;
  });
  // Answers a message box at once with OK and keeps its text, so a press that ends in a message
  // does not wait for a user.
  test::SetMessageBoxHook([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  // Every address goes into the disc's record. In the second case track 2 is selected while the
  // address is still the disc's, so its opening proves the fallback. The initializer lists live as
  // long as this array because they are initialised in place; a copy of one would not prolong its
  // numbers' life.
  const struct {
    const char* url;
    std::initializer_list<int> selected;
    bool browser;
    bool opens;
    int message;  // 0: none
  } cases[] = {
      {"http://discs.example.org/road-songs", {}, true, true, 0},
      {"https://discs.example.org/road-songs", {2}, true, true, 0},  // the track has none of its own
      {"file:///etc/passwd", {}, true, false, CDiscInfoPanel::kMsgRefusedUrl},
      // A desktop without a browser: the message says so.
      {"https://discs.example.org/road-songs", {}, false, false, CDiscInfoPanel::kMsgNoBrowser},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    opened.clear();
    boxes.clear();
    browser = c.browser;
    ASSERT_EQ(db->SetUrl(record, c.url), 0);
    SelectOnly(deck, disc, c.selected);
    // The address and the selection were changed behind the panel's back, so its buttons are
    // worked out again before the press.
    panel->UpdateButtons();
    // Holds for the file: address too: a refused address leaves the button enabled, and the
    // refusal comes as a message when it is pressed.
    ASSERT_FALSE(panel->Button(CDiscInfoPanel::kUrl).GetState() & CSkinButton::kDisabled);
    rig.Press(CDiscInfoPanel::kUrl);
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    // The box must show exactly the resource text of the expected message; a case with message 0
    // must show no box at all.
    EXPECT_EQ(boxes, c.message == 0 ? std::vector<std::string>{} : std::vector<std::string>{LoadString(c.message)});
  }
  test::SetShellHook(nullptr);
  test::SetMessageBoxHook(nullptr);
  // Without an address the button is disabled.
  ASSERT_EQ(db->SetUrl(record, ""), 0);
  // The last case left no track selected, so the disc's emptied record decides here.
  panel->UpdateButtons();
  EXPECT_TRUE(panel->Button(CDiscInfoPanel::kUrl).GetState() & CSkinButton::kDisabled);
}

TEST(DiscInfoPanel, ClipEditorWantsOneTrack) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  tavtest::TextFitWatch fit;
  auto* panel = rig.Open<CDiscInfoPanel>(slot::kCd);
  CDiscDeck* deck = panel->m_pDevice;
  const int disc = deck->GetCurrentDisc();
  const struct {
    std::initializer_list<int> selected;
    bool enabled;
  } cases[] = {{{3}, true}, {{2, 3}, false}};
  for (const auto& c : cases) {
    SelectOnly(deck, disc, c.selected);
    panel->UpdateButtons();
    // The left side is true when the disabled bit is clear: with track 3 alone the button is
    // enabled, with tracks 2 and 3 it is not.
    EXPECT_EQ((panel->Button(CDiscInfoPanel::kClipEditor).GetState() & CSkinButton::kDisabled) == 0, c.enabled)
        << c.selected.size();
  }
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("panel_disc_info.png")));
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

TEST(PrintPanel, SeamlessFlipsTheDecksBitAndSwapsTheButtons) {
  InfoRig rig(SeamlessProfile());
  ASSERT_TRUE(rig.ok);
  tavtest::TextFitWatch fit;
  auto* panel = rig.Open<CPrintPanel>(slot::kMd);
  auto* md = dynamic_cast<CMdDeck*>(panel->m_pDevice);
  ASSERT_NE(md, nullptr);
  ASSERT_NE(md->HasFeatureBit(0), 0);
  // Two rounds cover both directions whatever state the deck starts in: the second round starts
  // from the state the first one reached and flips it back.
  for (int round = 0; round < 2; ++round) {
    const bool before = panel->IsSeamlessOn();
    // The visible button is the one that names the present state, and pressing it asks for the
    // opposite one. Its partner stays hidden until the state has changed.
    const int shown = before ? CPrintPanel::kSeamlessOn : CPrintPanel::kSeamlessOff;
    const int other = before ? CPrintPanel::kSeamlessOff : CPrintPanel::kSeamlessOn;
    ASSERT_FALSE(panel->Button(shown).IsHidden());
    EXPECT_TRUE(panel->Button(other).IsHidden());
    rig.Press(shown);
    // Waits for the panel to read the new state before the buttons are compared; checking straight
    // after the press could still find the old pair.
    ASSERT_TRUE(rig.bar.PumpUntil([&] { return panel->IsSeamlessOn() != before; }));
    EXPECT_TRUE(panel->Button(shown).IsHidden());
    EXPECT_FALSE(panel->Button(other).IsHidden());
  }
  rig.view.Repaint();
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), paneltest::OutPath("panel_print_md.png")));
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

}  // namespace

// A property dialog that writes a URL into the record it is given and
// answers with the test's result.
class FakeProperties : public CDiscPropertyApi {
 public:
  struct Call {
    std::int32_t record;
    int kind;
  };
  FakeProperties(std::vector<Call>* calls, int answer) : m_calls(calls), m_answer(answer) {}
  // The URL is written into the record whatever the answer will be, so a cancelled run also hands
  // back a changed record. That lets the test see whether the panel stores it.
  int Run(DiscRecord& record, Window*, int kind) override {
    m_calls->push_back({record.recordNumber, kind});
    PutText(record.url, sizeof record.url, "http://props.example.org/");
    return m_answer;
  }

 private:
  std::vector<Call>* m_calls;
  int m_answer;
};

TEST(DiscInfoPanel, PropertiesEditTheDiscOrTheSelectedTracksRecordAndKeepItOnCancel) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  std::vector<FakeProperties::Call> calls;
  int answer = IDOK;
  // The factory captures answer by reference and reads it when it runs, not when it is registered,
  // so a dialog made during a press gets the answer of the case at hand.
  rig.bar.app.Parts().Provide<CDiscPropertyApi>(
      [&](const PartContext&) { return std::make_unique<FakeProperties>(&calls, answer); });
  auto* panel = rig.Open<CDiscInfoPanel>(slot::kCd);
  CDiscDeck* deck = panel->m_pDevice;
  const int disc = deck->GetCurrentDisc();
  const int discRecord = deck->GetDiscRecord(disc, 1);
  ASSERT_GE(discRecord, 0);
  CDiscDatabase* db = GetDiscDatabase(&rig.bar.app, GetDiscDatabaseIndex(&rig.bar.app, slot::kCd));
  ASSERT_NE(db, nullptr);
  const int trackRecord = deck->FindTrackRecord(disc, 2);
  ASSERT_GE(trackRecord, 0);

  // Kind 0 goes with the disc's record and kind 1 with a track's. With track 2 selected the dialog
  // must receive trackRecord, the record found for that track.
  const struct {
    const char* name;
    std::initializer_list<int> selected;
    int answer;
    int record, kind;
    const char* url;
  } cases[] = {
      {"the disc, cancelled", {}, IDCANCEL, discRecord, 0, ""},
      {"the disc", {}, IDOK, discRecord, 0, "http://props.example.org/"},
      {"the selected track", {2}, IDOK, trackRecord, 1, "http://props.example.org/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both records are emptied before each case, so an address stored by the case before cannot
    // pass for this one's result.
    ASSERT_EQ(db->SetUrl(discRecord, ""), 0);
    ASSERT_EQ(db->SetUrl(trackRecord, ""), 0);
    calls.clear();
    answer = c.answer;
    SelectOnly(deck, disc, c.selected);
    panel->UpdateButtons();
    ASSERT_FALSE(panel->Button(CDiscInfoPanel::kProperties).GetState() & CSkinButton::kDisabled);
    rig.Press(CDiscInfoPanel::kProperties);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].record, c.record);
    EXPECT_EQ(calls[0].kind, c.kind);
    std::string url;
    // Read from the database, not from the record the dialog changed: after a cancel it must still
    // be empty.
    db->GetUrl(c.record, url);
    EXPECT_EQ(url, c.url) << "written back only on OK";
  }
}

namespace {

// A hard-disk unit of ten albums whose manager holds album 3 as current:
// track 2 of each album was recorded from a CD it can look up.
class FakeHdUnit : public CDiscDeck, public CHdUnitStandIn {
 public:
  int GetCurrentDisc() override { return 3; }
  PlayState CurrentPlayState() override { return playState; }
  int GetDiscSlotCount() override { return 10; }
  int GetAlbumCount() override { return 10; }
  int GetDiscState(int) override { return discstate::kLoaded; }
  int GetTrackCount(int) override { return 4; }
  int GetSelectedTracks(std::vector<int>* out, int) override {
    *out = selected;
    return static_cast<int>(selected.size());
  }
  // A nonzero argument gives 0, no album; with 0 the answer is the current field. That field is
  // separate from GetCurrentDisc, which stays 3, so a test can take the manager's album away while
  // the disc remains.
  int GetCurrentAlbum(int none) override { return none != 0 ? 0 : current; }
  bool CanLookUpTrack(int, int track) override { return track == 2; }
  int StartCddbLookup(int album, int track) override {
    lookups.push_back({album, track});
    return 0;
  }
  std::vector<int> selected;
  PlayState playState = PlayState::kStop;
  int current = 3;
  std::vector<std::pair<int, int>> lookups;
};

}  // namespace

// The hard-disk unit's CD-information button opens for one chosen track of
// an album that the unit can look up, and starts that lookup; its target's
// recording-level button opens, while the unit stands ready to record, for
// a manual recording into the album the unit's manager holds as current.
TEST(DiscInfoPanel, TheHardDiskUnitsLookupAndLevelButtons) {
  InfoRig rig;
  ASSERT_TRUE(rig.ok);
  FakeHdUnit hd;
  // Built by hand and not through InfoRig::Open, because the fake unit has to replace the panel's
  // deck before the current item is set and the layout runs.
  auto p = std::make_unique<CDiscInfoPanel>(&rig.bar.app, slot::kHd, &rig.view,
                                            dispflag::kSourceWindow | dispflag::kModeDevice, &rig.view.backDc);
  p->m_pDevice = &hd;
  p->SetCurrentItem(3);
  auto rects = paneltest::PaneRects();
  rects[8] = RECT{0, 0, 400, 10};
  rects[13] = RECT{0, 0, 400, 60};
  CDiscInfoPanel* info = rig.view.Adopt(std::move(p), [&](CFuncPanel& f) { f.Layout(rects, false); });
  // A hidden button counts as not enabled here, unlike in the tests above that look at the
  // disabled bit alone.
  auto enabled = [](CFuncPanel& panel, int button) {
    return (panel.Button(button).GetState() & (CSkinButton::kDisabled | CSkinButton::kHidden)) == 0;
  };
  // Track 3 fails because the fake can look up track 2 alone; tracks 2 and 3 together fail on
  // their number, although one of them is known.
  const struct {
    const char* name;
    std::vector<int> selected;
    bool enabled;
  } lookups[] = {{"no track", {}, false}, {"a track it knows", {2}, true}, {"another track", {3}, false},
                 {"two tracks", {2, 3}, false}};
  for (const auto& c : lookups) {
    SCOPED_TRACE(c.name);
    hd.selected = c.selected;
    info->UpdateButtons();
    EXPECT_EQ(enabled(*info, CDiscInfoPanel::kCddb), c.enabled);
  }
  // The loop ended with two tracks selected and the button off, so one known track is chosen again
  // before the press. The lookup must then name album 3 and track 2.
  hd.selected = {2};
  info->UpdateButtons();
  rig.Press(CDiscInfoPanel::kCddb);
  EXPECT_EQ(hd.lookups, (std::vector<std::pair<int, int>>{{3, 2}}));

  auto rp = std::make_unique<CRecFuncPanel>(&rig.bar.app, slot::kHd, &rig.view,
                                            dispflag::kDubbingWindow | dispflag::kDubbingTarget, &rig.view.backDc);
  rp->m_pDevice = &hd;
  rp->SetCurrentItem(3);
  auto recRects = paneltest::PaneRects();
  recRects[13] = RECT{0, 0, 200, 390};
  CRecFuncPanel* rec = rig.view.Adopt(std::move(rp), [&](CFuncPanel& f) { f.Layout(recRects, false); });
  hd.playState = PlayState::kRecord;  // ready to record: the level may be set
  // Each refused row differs from the first in one value: the second has no current album, the
  // third has synchro mode 1 with album 3 still current.
  const struct {
    const char* name;
    int synchro, current;
    bool enabled;
  } levels[] = {{"manual, an album current", 0, 3, true}, {"manual, none current", 0, 0, false},
                {"synchro", 1, 3, false}};
  for (const auto& c : levels) {
    SCOPED_TRACE(c.name);
    hd.current = c.current;
    rec->SetSynchroMode(c.synchro);
    rec->UpdateButtons();
    EXPECT_EQ(enabled(*rec, CRecFuncPanel::kLevel), c.enabled);
  }
}
