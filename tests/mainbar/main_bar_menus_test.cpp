// The main bar's popup menus over the simulated stereo: what each menu
// lists and how its items look, where it opens, and what a chosen item does
// on the stereo or the models (the disc, folder, album, PC-side, track,
// preset, DVD title, time, function and context menus).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/app_watcher.h"
#include "app/function_table.h"
#include "mainbar/main_bar_view.h"
#include "app/api/frames.h"
#include "app/api/recording.h"
#include "app/api/pc_sources.h"
#include "app/api/hd_unit.h"
#include "app/api/radio.h"
#include "app/part_registry.h"
#include "tests/common/neighbour_parts.h"
#include "discdb/disc_database.h"
#include "link/wire.h"
#include "platform/core/codepage.h"
#include "platform/core/profile.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "tests/mainbar/mainbar_test_util.h"
#include "units/update_hint.h"
#include "tests/common/hd_unit_stand_in.h"

using namespace plat;
using mbtest::BarRig;
using mbtest::MakeRig;
using View = CQuendayView;

namespace {

// Answers the menus the view opens and keeps each one. Every menu is
// answered with the next scripted item text ("" or no script: nothing
// chosen).
class MenuAnswers {
 public:
  // The hook runs in place of a menu on the screen, and its return value stands for the chosen
  // command id, with 0 for no choice. The lambda holds this object's address, so the object can't
  // be copied and has to stay alive as long as the hook is set.
  MenuAnswers() {
    test::SetMenuHook([this](const test::MenuTrack& t) -> UINT_PTR {
      tracks.push_back(t);
      if (m_script.empty()) return 0;
      const std::string text = m_script.front();
      // The entry leaves the script before the search, so a text that isn't found fails the test
      // once and doesn't answer the next menu as well.
      m_script.pop_front();
      if (text.empty()) return 0;
      // The search reaches into nested submenus ("Chapter23" lies two levels down) and compares
      // the text as the menu holds it, so a title with an ampersand has to be scripted with it
      // doubled, as in "Harbour Radio && Talk".
      const UINT_PTR id = test::FindMenuCommand(t.menu, text);
      EXPECT_NE(id, 0u) << "no item \"" << text << "\"";
      return id;
    });
  }
  // Without this, the next menu opened by a later test would call into a destroyed object.
  ~MenuAnswers() { test::SetMenuHook(nullptr); }
  MenuAnswers(const MenuAnswers&) = delete;
  MenuAnswers& operator=(const MenuAnswers&) = delete;

  // Answers are queued before the menu opens. Where a choice leads to a further page, the answers
  // for both pages can be queued together, because each menu that opens takes one.
  void Pick(const std::string& text) { m_script.push_back(text); }
  // At least one menu must have been opened. The reference points into the vector, so it can
  // dangle once another menu is recorded; read what is needed from it before opening the next one.
  const test::MenuTrack& Last() const { return tracks.back(); }
  // Gives an empty Menu when none was opened.
  Menu LastMenu() const { return tracks.empty() ? Menu() : tracks.back().menu; }
  std::vector<test::MenuTrack> tracks;

 private:
  std::deque<std::string> m_script;
};

// The texts of a menu's items in order ("-" for a separator).
std::vector<std::string> Texts(const Menu& m) {
  std::vector<std::string> out;
  for (int i = 0; i < m.GetMenuItemCount(); ++i) {
    // The submenu test has to come first. As in Win32, the state of an entry with a submenu
    // carries the submenu's item count in its high byte, so a submenu of 8 items would read as
    // 0x800, which is the value of MF_SEPARATOR.
    const bool separator = m.GetSubMenu(i).IsNull() && (m.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR);
    out.push_back(separator ? "-" : m.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
  }
  return out;
}

// Every command id of a menu and its submenus.
void CollectIds(const Menu& m, std::vector<UINT>* out) {
  for (int i = 0; i < m.GetMenuItemCount(); ++i) {
    // Depth first, so the ids come out in the order in which a reader meets them. An entry that
    // opens a submenu adds only what is inside it, and a separator is dropped by its id of 0.
    if (Menu sub = m.GetSubMenu(i); !sub.IsNull()) CollectIds(sub, out);
    else if (const UINT id = m.GetMenuItemID(i); id != 0) out->push_back(id);
  }
}

// Looking up by command also finds items inside submenus. An entry that opens a submenu has no
// command id, so the tests read the state of such an entry by its position instead.
UINT StateOf(const Menu& m, UINT id) { return m.GetMenuState(id, MF_BYCOMMAND); }

POINT ToScreen(HWND h, POINT pt) {
  ClientToScreen(h, &pt);
  return pt;
}

// The bottom-left corner of an element on the screen.
POINT BelowOnScreen(BarRig& rig, int element) {
  // Element rectangles are in the view's client coordinates, while the recorded menu position is
  // in screen coordinates, so the corner is converted before the two are compared.
  const RECT rc = rig.view->GetElementRect(element);
  return ToScreen(rig.ViewHwnd(), POINT{rc.left, rc.bottom});
}

// A menu's choice arrives as a posted command: let it and what it sends
// to the stereo be handled.
void Deliver(BarRig& rig) {
  // The order matters: Flush runs the posted command, and only then is there something for Settle
  // to carry to the stereo. A paging item opens its next menu in here, so a test needs one Deliver
  // for each page it turns.
  test::Flush();
  rig.Settle();
}

// ------------------------------------------------------------- fake models

// The PC audio files: the albums and folders are records of the real
// database; the deck reads their names from it.
class FakeFileMedia : public CDiscDeck, public CFileMediaApi {
 public:
  FakeFileMedia(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit, CDiscDatabase* db)
      : CDiscDeck(0x31, link, doc, unit, db), m_db(db) {
    // Marks the deck as the PC-file kind, since the base class is also used for the other decks
    // here.
    m_nDeckKind = deckkind::kPcFiles;
  }
  int Refresh() override { return 0; }
  // The first two arguments are ignored: the name comes from the record alone, and it is the
  // second of its two titles. That is why the tests store names with SetTitles(record, "", name).
  int GetDiscText(int, std::string* out, int record) override {
    std::string title, title2;
    m_db->GetTitles(record, title, title2);
    *out = title2;
    return 0;
  }
  // The index counts from 0, unlike track numbers: missing = {1} makes track 2 the missing one.
  // Only a query with album -1 can report a missing file; with an explicit album number the answer
  // is 0.
  int IsTrackFileMissing(int index, int album) override {
    return album == -1 && missing.count(index) != 0 ? 1 : 0;
  }
  // Only notes the call. The current disc stays as the test set it, so a choice in a menu doesn't
  // change what the next menu lists.
  int PlayDisc(int disc, int track) override {
    played.emplace_back(disc, track);
    return 0;
  }
  int GetCurrentDisc() override { return album; }
  // Tracks exist for the current album alone; for another disc number the count is 0.
  int GetTrackCount(int disc) override { return disc == album ? static_cast<int>(titles.size()) : 0; }
  // Tracks count from 1, so track 1 is titles[0]. The output is cleared first, so a wrong variant,
  // another disc or a track out of range yields an empty title and not a stale one.
  void GetTrackTitle(int variant, int track, std::string* out, int disc) override {
    out->clear();
    if (variant == kTextSecond && disc == album && track >= 1 && track <= static_cast<int>(titles.size()))
      *out = titles[static_cast<std::size_t>(track - 1)];
  }

  int album = 0;
  std::vector<std::string> titles;
  std::set<int> missing;
  // The (disc, track) pairs in the order of the calls; the tests compare the whole list, so an
  // extra call shows up too.
  std::vector<std::pair<int, int>> played;

 private:
  // Not owned; it is the database the document passed to the factory.
  CDiscDatabase* m_db;
};

// The hard-disk unit: the albums it holds, and what it was asked to select.
class FakeHd : public CDiscDeck, public CHdUnitStandIn {
 public:
  FakeHd(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit) : CDiscDeck(0x60, link, doc, unit, nullptr) {}
  int Refresh() override { return 0; }
  // An album that isn't in the loaded set counts as absent, which is what keeps it out of the
  // album menu.
  int GetDiscState(int disc) override { return loaded.count(disc) != 0 ? discstate::kLoaded : discstate::kNoDisc; }
  bool SwitchFunction(int) override { return false; }
  // Selecting is recorded apart from playing, so the test can see that an album choice arrives
  // through this call and with which number.
  int SelectAlbum(int album) override {
    selected.push_back(album);
    return 0;
  }
  std::set<int> loaded;
  std::vector<int> selected;
};

// The music library and the web radio: a current disc with a title.
class FakePcDeck : public CDiscDeck {
 public:
  FakePcDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit, std::string title)
      : CDiscDeck(0x32, link, doc, unit, nullptr), m_title(std::move(title)) {}
  int Refresh() override { return 0; }
  // A fixed number; it only has to agree with the disc that GetDiscTitle answers for. A query for
  // another disc or for the first text variant gets an empty title.
  int GetCurrentDisc() override { return 7; }
  void GetDiscTitle(int variant, std::string* out, int disc) override {
    *out = variant == kTextSecond && disc == 7 ? m_title : std::string();
  }

 private:
  std::string m_title;
};

// Notes the function changes it is asked for without carrying them out; the PC-side slot it
// reports stays the music library.
class FakePcFunction : public CUnitComponent, public CPcFunctionApi {
 public:
  FakePcFunction(CCommDriver* link, CUnitDocument* doc) : CUnitComponent(0x02, link, doc) {}
  int Refresh() override { return 0; }
  int Enable(int) override { return 0; }
  FunctionSlot GetPcSideSlot() const override { return slot::kMusicLibrary; }
  int SetFunction(FunctionSlot s) override {
    functions.push_back(s);
    return 0;
  }
  std::vector<FunctionSlot> functions;
};

// The test writes the state directly. With 1 the time menu greys Disc Remain on the CD, with 0 it
// leaves the item available.
class StateRecJob : public CAppRecJob {
 public:
  int GetState() const override { return state; }
  int state = 0;
};

// Hands the fakes to the document (its models are made again where missing).
class MediaNeighbours : public testparts::NeighbourFactory {
 public:
  // These are read while the document creates its components, so they have to be set before
  // AddNeighbours. A flag left off makes the factory return no model of that kind.
  bool audioFiles = false, hd = false, pcSide = false;
  // Plain observers: ownership goes to the caller of the factory method, and each pointer stays
  // null until its method has made an object.
  FakeFileMedia* fileMedia = nullptr;
  FakeHd* hdDeck = nullptr;
  FakePcFunction* pcFunction = nullptr;
  StateRecJob* recJob = nullptr;

  // Made whatever the flags say. The raw pointer is taken before the unique_ptr is handed over, as
  // in the other factory methods.
  std::unique_ptr<CAppRecJob> NewRecJob(CSystemUnit*, int) override {
    auto job = std::make_unique<StateRecJob>();
    recJob = job.get();
    return job;
  }
  std::unique_ptr<CDiscDeck> NewAudioFileDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit,
                                              CDiscDatabase* db, HWND) override {
    if (!audioFiles) return nullptr;
    auto deck = std::make_unique<FakeFileMedia>(link, doc, unit, db);
    fileMedia = deck.get();
    return deck;
  }
  std::unique_ptr<CDiscDeck> NewHdDeck(CCommDriver* link, CUnitDocument* doc, HWND, CSystemUnit* unit,
                                       CAppRecJob*) override {
    if (!hd) return nullptr;
    auto deck = std::make_unique<FakeHd>(link, doc, unit);
    hdDeck = deck.get();
    return deck;
  }
  std::unique_ptr<CDiscDeck> NewMusicLibDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit,
                                             CDiscDatabase*, HWND) override {
    // The library and the web radio share one flag, so a menu over both sides has either both
    // decks or neither.
    return pcSide ? std::make_unique<FakePcDeck>(link, doc, unit, "Library Album") : nullptr;
  }
  std::unique_ptr<CDiscDeck> NewWebRadioDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit,
                                             CWebRadioStationListApi*, HWND) override {
    // The ampersand is deliberate input: the menu has to show it doubled.
    return pcSide ? std::make_unique<FakePcDeck>(link, doc, unit, "Harbour Radio & Talk") : nullptr;
  }
  std::unique_ptr<CUnitComponent> NewPcFunction(CCommDriver* link, CUnitDocument* doc, CSystemUnit*) override {
    if (!pcSide) return nullptr;
    auto pc = std::make_unique<FakePcFunction>(link, doc);
    pcFunction = pc.get();
    return pc;
  }
};

// The factory is given to the running program and the document makes the
// models it lacks.
void AddNeighbours(BarRig& rig, MediaNeighbours& n) {
  // The factory must be in place before CreateComponents, which asks it for the missing models.
  // Its address is kept, so the factory has to outlive its use by the rig. A failed ASSERT leaves
  // only this helper, not the calling test, so tests check the fake's pointer again before they
  // use it.
  testparts::SetNeighbours(rig.app, &n);
  ASSERT_EQ(rig.doc->CreateComponents(), 0);
}

// The bar of a system whose program has the PC audio files (a fake model
// over the real audio-file database).
struct AudioFilesBar {
  // The flag comes first, then the rig, then the neighbours. The database is looked up last, once
  // the document has its audio-file side.
  AudioFilesBar() {
    n.audioFiles = true;
    rig = MakeRig("k704vt");
    AddNeighbours(*rig, n);
    db = rig->doc->GetDatabase(CQuendayDoc::kDbAudioFiles);
  }
  // Declared before the rig so that it is destroyed after it: members go in reverse order, and the
  // program still knows the factory's address until the rig is gone.
  MediaNeighbours n;
  std::unique_ptr<BarRig> rig;
  // Owned by the document, so it is valid only while the rig lives.
  CDiscDatabase* db = nullptr;
};

// The number is appended to the prefix as it is, so the prefix brings its own space:
// NumberedDisc(21, "Song ") has the tracks "Song 1" to "Song 21".
sim::ChangerDisc NumberedDisc(int tracks, const char* prefix) {
  sim::ChangerDisc d;
  d.title = std::string(prefix) + " disc";
  for (int k = 1; k <= tracks; ++k) d.tracks.push_back(sim::CdTrack{180000, prefix + std::to_string(k), "", "", ""});
  return d;
}

}  // namespace

// ---------------------------------------------------------------- item texts

TEST(MainBarMenuText, CutBelowTheLimitByWholeCharactersAndAmpersandsDoubled) {
  const std::string kanji = "\x8A\xBF";  // one double-byte character
  // The limit is 100 bytes. A longer title keeps its first 99 bytes and gets dots. If byte 99
  // would be the first half of a double-byte character, the whole character goes: 98 letters plus
  // a kanji are cut to 98, while 97 letters plus a kanji make 99 and stay. Ampersands are doubled
  // after the cut, so 120 of them become 99 and then 198.
  struct Case {
    int codePage;
    std::string title, item;
  } cases[] = {
      {0, std::string(120, 'a'), std::string(99, 'a') + "..."},
      {0, std::string(100, 'b'), std::string(100, 'b')},  // not longer than the limit
      {0, std::string(101, 'b'), std::string(99, 'b') + "..."},
      {0, "Rock & Roll", "Rock && Roll"},
      {0, std::string(120, '&'), std::string(198, '&') + "..."},
      {kCodePageJapanese, std::string(98, 'c') + kanji + "tail", std::string(98, 'c') + "..."},
      {kCodePageJapanese, std::string(97, 'c') + kanji + "tail", std::string(97, 'c') + kanji + "..."},
      {kCodePageJapanese, kanji + kanji, kanji + kanji},
      {0, "", ""},
  };
  for (const Case& c : cases) {
    // Set before each call, because the code page decides whether a byte starts a two-byte
    // character and therefore where a title may be cut.
    SetCodePage(c.codePage);
    EXPECT_EQ(View::MenuItemText(c.title), c.item) << c.title.size() << " bytes";
  }
  // The code page is shared by the whole program, so it is put back for the tests that follow. The
  // loop uses EXPECT and not ASSERT, so a failing case can't skip this line.
  SetCodePage(0);
  // Tuner presets: the station name, or the frequency in brackets.
  EXPECT_EQ(View::PresetItemText(3, "Harbour & Sea FM", "89.1MHz"), " 3 - Harbour && Sea FM");
  // The number takes two places, filled with a space: 3 gives " 3 - " and 12 gives "12 - ". An
  // empty station name selects the frequency form.
  EXPECT_EQ(View::PresetItemText(12, "", "531kHz"), "12 - (531kHz)");
}

TEST(MainBarMenuText, SplitAppendGroupsLongListsInTens) {
  // Builds a menu of count items, where item i has the id 500 + i and the text "Item" with its
  // number. ids, texts and popups run in parallel, so a popups array needs count entries as well.
  auto build = [](int count, const Menu* popups = nullptr) {
    std::vector<UINT> ids;
    std::vector<std::string> texts;
    for (int i = 1; i <= count; ++i) {
      ids.push_back(static_cast<UINT>(500 + i));
      texts.push_back("Item" + std::to_string(i));
    }
    Menu m = CreatePopupMenu();
    // 21 is the count from which the list is split and 10 the size of a group. The format receives
    // the first and last number of each group: 25 items give 01-10, 11-20 and a short 21-25.
    View::AppendSplit(m, "Item%02d-%02d", 21, 10, count, MF_STRING, ids.data(), texts.data(), popups);
    return m;
  };
  // Below 21 items: as they are.
  Menu twenty = build(20);
  ASSERT_EQ(twenty.GetMenuItemCount(), 20);
  EXPECT_EQ(twenty.GetMenuItemID(19), 520u);
  // 21 and more: submenus of ten, the last one shorter.
  Menu split = build(25);
  EXPECT_EQ(Texts(split), (std::vector<std::string>{"Item01-10", "Item11-20", "Item21-25"}));
  EXPECT_EQ(split.GetSubMenu(0).GetMenuItemCount(), 10);
  EXPECT_EQ(split.GetSubMenu(2).GetMenuItemCount(), 5);
  // The fifth item of the third group is item 25, so grouping changes the place of an item but not
  // its id.
  EXPECT_EQ(split.GetSubMenu(2).GetMenuItemID(4), 525u);
  EXPECT_EQ(split.GetSubMenu(1).GetMenuString(0, MF_BYPOSITION), "Item11");
  // Entries with a menu of their own go in as submenus.
  std::vector<Menu> popups(3);
  // Only the middle entry gets a menu; the empty ones at either side stay ordinary commands.
  popups[1] = CreatePopupMenu();
  popups[1].AppendMenu(MF_STRING, 900, "Inner");
  Menu mixed = build(3, popups.data());
  EXPECT_EQ(mixed.GetMenuItemID(0), 501u);
  EXPECT_EQ(mixed.GetSubMenu(1).GetMenuItemID(0), 900u);
  // The entry keeps its label from the texts array even though it now opens a menu.
  EXPECT_EQ(mixed.GetMenuString(1, MF_BYPOSITION), "Item2");
}

// ------------------------------------------------------------------ disc menu

TEST(MainBarDiscMenu, ListsTheChangersDiscsAndPlaysTheChosenOne) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  MenuAnswers menus;
  // The changer has read the current disc only; the others show their state.
  menus.Pick("05 - -Unloaded Disc-");
  // The result is 1 when a menu was shown and 0 when the function has none. The point is where the
  // display was clicked; the disc list ignores it and opens below the element, while the tuner's
  // band menu uses it.
  EXPECT_EQ(v.ShowDiscMenu(POINT{200, 15}), 1);
  ASSERT_EQ(menus.tracks.size(), 1u);
  const test::MenuTrack& t = menus.Last();
  EXPECT_EQ(Texts(t.menu), (std::vector<std::string>{"01 - Salt Air Sketches", "02 - -Unloaded Disc-",
                                                      "03 - -No Disc-", "04 - -Unloaded Disc-",
                                                      "05 - -Unloaded Disc-"}));
  // Ids run from 10000 in list order, so disc n has 10000 + n - 1 and disc 5 has 10004. Discs that
  // are absent or unread keep their entry, which keeps this sum valid.
  EXPECT_EQ(t.menu.GetMenuItemID(0), 10000u);
  EXPECT_EQ(t.menu.GetMenuItemID(4), 10004u);
  EXPECT_EQ(t.pt, BelowOnScreen(*rig, View::kElDisc)) << "at the disc display's bottom-left corner";
  EXPECT_EQ(t.owner, rig->ViewHwnd());
  EXPECT_TRUE(t.flags & TPM_RIGHTBUTTON);
  // The choice comes back as a command and the changer plays that disc.
  Deliver(*rig);
  // The stereo carries out commands over time, so the test pumps messages until its state changes
  // instead of checking at once.
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Cd().disc == 5 && rig->stereo.Cd().play_state == 17; }));
  // Once read, the disc shows its title.
  ASSERT_TRUE(rig->PumpUntil([&] { return v.GetDiscText() == "Nocturnes for Small Rooms"; }));
  // Nothing is scripted here, so this menu is only recorded and no choice follows.
  v.ShowDiscMenu(POINT{200, 15});
  EXPECT_EQ(Texts(menus.LastMenu()).back(), "05 - Nocturnes for Small Rooms");
  const Bitmap shot = test::RenderMenu(menus.LastMenu());
  EXPECT_TRUE(mbtest::HasInk(shot, RECT{0, 0, shot.Width(), shot.Height()}, RGB(255, 255, 255)));
  EXPECT_TRUE(shot.SavePng(mbtest::OutPath("mainbar_disc_menu.png")));

  // The tuner's disc display offers the bands at the click point.
  rig->Panel(0xC0, 0x50, {0x00});
  // The menus go by the function the app holds, not by what the panel was told, so the app has to
  // catch up before the tuner's menu can open.
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->app.m_nFunction == slot::kTuner; }));
  menus.Pick("AM");
  EXPECT_EQ(v.ShowDiscMenu(POINT{200, 15}), 1);
  EXPECT_EQ(Texts(menus.LastMenu()), (std::vector<std::string>{"FM", "AM"}));
  EXPECT_EQ(menus.Last().pt, ToScreen(rig->ViewHwnd(), POINT{200, 15}));
  Deliver(*rig);
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Tuner().band == 1; }));

  // Functions without a model or without a menu show none.
  const std::size_t shown = menus.tracks.size();
  for (FunctionSlot s : {slot::kPcCd, slot::kAudioFile, slot::kHd, slot::kMusicLibrary, slot::kOpticalIn, slot::kTape}) {
    // Writing the app's field is enough, because the menus choose by it; the simulated stereo
    // itself stays on the tuner.
    rig->app.m_nFunction = s;
    EXPECT_EQ(v.ShowDiscMenu(POINT{200, 15}), 0) << s;
    EXPECT_EQ(v.ShowTrackMenu(POINT{600, 15}), 0) << s;
  }
  // The return values alone wouldn't reveal a menu that was opened anyway, so the count of
  // recorded menus is compared too.
  EXPECT_EQ(menus.tracks.size(), shown);
}

// ------------------------------------------------------------------ track menu

TEST(MainBarTrackMenu, PagesOfTwentyTracksAndTheChosenTrackPlays) {
  sim::Profile profile = mbtest::Profile("k704vt");
  // The slots count from 0, so these are discs 3 and 4. Their 21 and 20 tracks lie on either side
  // of the page size. The profile has to be changed before the rig is built from it.
  profile.cd[2] = NumberedDisc(21, "Song ");
  profile.cd[3] = NumberedDisc(20, "Tune ");
  auto rig = MakeRig(profile);
  View& v = *rig->view;
  CDiscDeck* cd = rig->doc->GetCdChanger();
  MenuAnswers menus;

  // Twenty tracks: all on one page, no paging items.
  ASSERT_EQ(cd->PlayDisc(4, 0), 0);
  // Both conditions are needed: the disc number can change before the track list has been read,
  // and the menu lists only the tracks the deck knows.
  ASSERT_TRUE(rig->PumpUntil([&] { return cd->GetCurrentDisc() == 4 && cd->GetTrackCount(4) == 20; }));
  EXPECT_EQ(v.ShowTrackMenu(POINT{600, 15}), 1);
  std::vector<std::string> texts = Texts(menus.LastMenu());
  ASSERT_EQ(texts.size(), 20u);
  EXPECT_EQ(texts.front(), "001 - Tune 1");
  EXPECT_EQ(texts.back(), "020 - Tune 20");
  // Track ids are 11000 plus the track number, counted from 1, so track 20 is 11020.
  EXPECT_EQ(menus.LastMenu().GetMenuItemID(19), 11020u);
  EXPECT_EQ(menus.Last().pt, BelowOnScreen(*rig, View::kElTrack));
  EXPECT_TRUE(menus.Last().flags & TPM_RIGHTBUTTON);

  // 21 tracks: 20 and Next; the next page has Previous and track 21, which
  // plays when chosen.
  ASSERT_EQ(cd->PlayDisc(3, 0), 0);
  ASSERT_TRUE(rig->PumpUntil([&] { return cd->GetCurrentDisc() == 3 && cd->GetTrackCount(3) == 21; }));
  menus.Pick("----- Next -----");
  // Queued for the page that "Next" opens; that menu appears only during the following Deliver.
  menus.Pick("021 - Song 21");
  EXPECT_EQ(v.ShowTrackMenu(POINT{600, 15}), 1);
  // Still the first page: the choice of "Next" is waiting as a posted command.
  texts = Texts(menus.LastMenu());
  ASSERT_EQ(texts.size(), 21u);
  EXPECT_EQ(texts[19], "020 - Song 20");
  EXPECT_EQ(texts[20], "----- Next -----");
  Deliver(*rig);
  // One menu for the 20-track disc and two pages for this one.
  ASSERT_EQ(menus.tracks.size(), 3u);
  EXPECT_EQ(Texts(menus.LastMenu()), (std::vector<std::string>{"--- Previous ---", "021 - Song 21"}));
  // The page begins after the twenty tracks already shown: 1 + 20 = 21.
  EXPECT_EQ(v.GetFirstTrack(), 21);
  // The first Deliver opened the second page; this one carries the track chosen on it to the
  // changer.
  Deliver(*rig);
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Cd().disc == 3 && rig->stereo.Cd().track == 21; }));

  // Previous goes back to the first page; a new menu starts at track 1.
  menus.Pick("--- Previous ---");
  // Opens the page where the view stands, here the one from track 21. ShowTrackMenu, in contrast,
  // sets the start back to track 1 first.
  v.ShowTrackPage();
  Deliver(*rig);
  EXPECT_EQ(v.GetFirstTrack(), 1);
  EXPECT_EQ(Texts(menus.LastMenu()).front(), "001 - Song 1");
  menus.Pick("----- Next -----");
  v.ShowTrackMenu(POINT{600, 15});
  Deliver(*rig);
  EXPECT_EQ(v.GetFirstTrack(), 21);
  // The view was left on the second page, which makes the return to track 1 visible.
  v.ShowTrackMenu(POINT{600, 15});
  EXPECT_EQ(v.GetFirstTrack(), 1);
  EXPECT_EQ(Texts(menus.LastMenu()).front(), "001 - Song 1");
}

TEST(MainBarTrackMenu, PresetsOfTheBandAndTheChosenPresetIsSelected) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  rig->Panel(0xC0, 0x50, {0x00});
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->app.m_nFunction == slot::kTuner; }));
  MenuAnswers menus;
  // The scripted text needs the leading space, since one-digit preset numbers are padded to two
  // places.
  menus.Pick(" 3 - (89.1MHz)");
  EXPECT_EQ(v.ShowTrackMenu(POINT{640, 12}), 1);
  const test::MenuTrack& t = menus.Last();
  const std::vector<std::string> texts = Texts(t.menu);
  ASSERT_EQ(texts.size(), 20u);
  EXPECT_EQ(texts[0], " 1 - (87.6MHz)");
  EXPECT_EQ(texts[19], "20 - (107.3MHz)");
  // Preset ids have a range of their own from 12100, apart from the track ids at 11000, although
  // both kinds come from ShowTrackMenu.
  EXPECT_EQ(t.menu.GetMenuItemID(0), 12100u);
  EXPECT_EQ(t.pt, ToScreen(rig->ViewHwnd(), POINT{640, 12}));
  EXPECT_FALSE(t.flags & TPM_RIGHTBUTTON) << "the preset menu takes the left button";
  Deliver(*rig);
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Tuner().preset == 3; }));
  // The stereo counts FM in steps of 10 kHz: 89.1 MHz is 8910.
  EXPECT_EQ(rig->stereo.Tuner().frequency, 8910);

  // The AM band's presets in kHz.
  ASSERT_EQ(v.GetTuner()->SelectBand(1), 0);
  // SelectBand only sends the request. The menu is built from the band the tuner model reports, so
  // it must have changed before the menu opens.
  ASSERT_TRUE(rig->PumpUntil([&] { return v.GetTuner()->GetBand() == 1; }));
  menus.Pick("10 - (1458kHz)");
  v.ShowTrackMenu(POINT{640, 12});
  EXPECT_EQ(Texts(menus.LastMenu()).size(), 10u);
  Deliver(*rig);
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Tuner().band == 1 && rig->stereo.Tuner().preset == 10; }));

  // A preset with a station name shows the name.
  View::SetPresetNameSource([](int band, int preset) {
    // An empty name makes the item fall back to the frequency, which is why preset 3 still shows
    // 693kHz below.
    return band == 1 && preset == 2 ? std::string("Harbour & Sea") : std::string();
  });
  v.ShowTrackMenu(POINT{640, 12});
  const std::vector<std::string> named = Texts(menus.LastMenu());
  // The source belongs to the class and not to this view, so it would outlast the test. It is
  // removed before the next ASSERT, which could otherwise leave the test with the source still
  // set.
  View::SetPresetNameSource(nullptr);
  ASSERT_EQ(named.size(), 10u);
  EXPECT_EQ(named[1], " 2 - Harbour && Sea");
  EXPECT_EQ(named[2], " 3 - (693kHz)");
}

TEST(MainBarTrackMenu, DvdTitlesWithChaptersSplitInTensAndPlayTheChoice) {
  sim::Profile profile = mbtest::Profile("k704vt-dvd");
  // The second number of each title is its chapter count: 25 is split into tens, 20 is the longest
  // list shown unsplit, and 0 gives no submenu at all.
  profile.dvd[0]->video_titles = {{1800000, 25}, {1200000, 20}, {600000, 0}};
  auto rig = MakeRig(profile);
  View& v = *rig->view;
  ASSERT_EQ(rig->app.m_nFunction, slot::kDvdChanger);
  MenuAnswers menus;
  menus.Pick("Chapter23");
  EXPECT_EQ(v.ShowTrackMenu(POINT{600, 15}), 1);
  const Menu menu = menus.LastMenu();
  EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Title01", "Title02", "Title03"}));
  EXPECT_EQ(menus.Last().pt, BelowOnScreen(*rig, View::kElTrack));
  // 25 chapters in three submenus, 20 directly, none: the title itself.
  const Menu first = menu.GetSubMenu(0);
  EXPECT_EQ(Texts(first), (std::vector<std::string>{"Chapter01-10", "Chapter11-20", "Chapter21-25"}));
  EXPECT_EQ(Texts(first.GetSubMenu(2)),
            (std::vector<std::string>{"Chapter21", "Chapter22", "Chapter23", "Chapter24", "Chapter25"}));
  // An id is 20000 + 100 * (title - 1) + chapter. Title 1 chapter 23 is 20023, title 2 chapter 1
  // is 20101, and title 3, which has no chapters, is 20200 on its own.
  EXPECT_EQ(first.GetSubMenu(2).GetMenuItemID(2), 20023u);
  const Menu second = menu.GetSubMenu(1);
  ASSERT_EQ(second.GetMenuItemCount(), 20);
  EXPECT_EQ(second.GetMenuString(19, MF_BYPOSITION), "Chapter20");
  EXPECT_EQ(second.GetMenuItemID(0), 20101u);
  EXPECT_TRUE(menu.GetSubMenu(2).IsNull());
  EXPECT_EQ(menu.GetMenuItemID(2), 20200u);
  Deliver(*rig);
  // The stereo reports the title as its track, so both the title and the chapter have to arrive.
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Dvd().track == 1 && rig->stereo.Dvd().chapter() == 23; }));

  // A title without chapters plays as a title.
  menus.Pick("Title03");
  v.ShowTrackMenu(POINT{600, 15});
  Deliver(*rig);
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->stereo.Dvd().track == 3; }));

  // The double-byte forms.
  SetCodePage(kCodePageJapanese);
  // The text variant is switched together with the code page, and both are put back at the end of
  // the test.
  rig->app.m_textVariant = TextVariant::kSecond;
  v.ShowTrackMenu(POINT{600, 15});
  const Menu wide = menus.LastMenu();
  // The menu text is in the Japanese code page and the literal in UTF-8. The conversion has to
  // happen while that code page is still set.
  EXPECT_EQ(ToUtf8(wide.GetMenuString(0, MF_BYPOSITION)), "タイトル01");
  EXPECT_EQ(ToUtf8(wide.GetSubMenu(0).GetMenuString(2, MF_BYPOSITION)), "チャプター21-25");
  EXPECT_EQ(ToUtf8(wide.GetSubMenu(1).GetMenuString(0, MF_BYPOSITION)), "チャプター01");
  rig->app.m_textVariant = TextVariant::kFirst;
  SetCodePage(0);
}

// ------------------------------------------------------------------ time menu

TEST(MainBarTimeMenu, ChecksTheModeAndGreysWhatTheSourceCannotShow) {
  // The audio-file deck has to exist for the kAudioFile row of the table, and the fake recording
  // job supplies the job state.
  AudioFilesBar bar;
  MediaNeighbours& n = bar.n;
  auto& rig = bar.rig;
  ASSERT_NE(n.recJob, nullptr);
  View& v = *rig->view;
  MenuAnswers menus;
  const std::vector<std::string> plain = {"Total Time", "Elapsed Time", "Track Remain", "Disc Remain"};

  // The checked id is 32842 plus the mode, so mode 3 checks 32845. Disc Remain is greyed on the CD
  // once the job state is 1, and for audio files even with the state 0.
  struct Case {
    FunctionSlot slot;
    int mode, jobState;
    UINT checked;
    bool discRemainGrey;
  } cases[] = {
      {slot::kCd, 0, 0, 32842, false},        {slot::kCd, 3, 0, 32845, false},
      {slot::kMd, 2, 0, 32844, false},        {slot::kCd, 1, 1, 32843, true},
      {slot::kAudioFile, 1, 0, 32843, true},
  };
  for (const Case& c : cases) {
    rig->app.m_nFunction = c.slot;
    rig->app.m_nTimeMode = c.mode;
    // The function, the mode and the job state are all set before the menu opens, because its
    // checks and grey items are worked out for the menu being shown.
    n.recJob->state = c.jobState;
    ASSERT_EQ(v.ShowTimeMenu(POINT{950, 15}), 1) << c.slot;
    const Menu m = menus.LastMenu();
    EXPECT_EQ(Texts(m), plain) << c.slot;
    // All four items are tested in each case, so a second check mark left beside the right one
    // would fail as well.
    for (UINT id : {32842u, 32843u, 32844u, 32845u})
      EXPECT_EQ((StateOf(m, id) & MF_CHECKED) != 0, id == c.checked) << c.slot << " mode " << c.mode << " " << id;
    EXPECT_EQ((StateOf(m, 32845) & MF_GRAYED) != 0, c.discRemainGrey) << c.slot << " job " << c.jobState;
    EXPECT_EQ(StateOf(m, 32843) & MF_GRAYED, 0u);
    EXPECT_EQ(menus.Last().pt, ToScreen(rig->ViewHwnd(), POINT{950, 15}));
  }
  // The table ends with this value already, but the group-mode check below shouldn't depend on the
  // order of its rows.
  n.recJob->state = 0;
  // MD in group mode: the last item is the group's remaining time.
  rig->app.m_nFunction = slot::kMd;
  CMdDeck* md = rig->doc->GetMdA();
  md->Groups().SetGroupMode(1);
  ASSERT_TRUE(md->Groups().IsGroupModeActive());
  v.ShowTimeMenu(POINT{950, 15});
  EXPECT_EQ(Texts(menus.LastMenu()), (std::vector<std::string>{"Total Time", "Elapsed Time", "Track Remain", "Group Remain"}));
  // Only the label changes in group mode; the command behind the last item is still the one used
  // for Disc Remain.
  EXPECT_EQ(menus.LastMenu().GetMenuItemID(3), 32845u);
  md->Groups().SetGroupMode(0);
  for (FunctionSlot s : {slot::kTuner, slot::kOpticalIn, slot::kPcCd, slot::kHd}) {
    rig->app.m_nFunction = s;
    EXPECT_EQ(v.ShowTimeMenu(POINT{950, 15}), 0) << s;
  }
}

TEST(MainBarTimeMenu, DvdChangerOffersTheDecksModesOfTheDiscKind) {
  auto rig = MakeRig("k704vt-dvd");
  View& v = *rig->view;
  auto* dvd = rig->doc->GetDvdChanger();
  // The labels follow the kind of the current disc, so the test first makes sure that it starts on
  // a video disc.
  ASSERT_EQ(dvd->GetDiscKind(dvd->GetCurrentDisc()), dvdkind::kVideo);
  MenuAnswers menus;
  rig->app.m_nTimeMode = 6;  // chapter elapsed
  ASSERT_EQ(v.ShowTimeMenu(POINT{950, 15}), 1);
  Menu m = menus.LastMenu();
  EXPECT_EQ(Texts(m), (std::vector<std::string>{"Total Time", "Title Elapsed", "Title Remain", "Chapter Elapsed",
                                                "Chapter Remain"}));
  // Each command is paired with the mode number the deck uses. These aren't the app's numbers:
  // Chapter Elapsed is mode 6 in m_nTimeMode but 2 here. What the deck allows is asked of the deck
  // itself, so the test holds no second list of it.
  const std::pair<UINT, int> modes[] = {{32843, 0}, {32844, 1}, {32853, 2}, {32854, 3}};
  for (const auto& [id, mode] : modes)
    EXPECT_EQ((StateOf(m, id) & MF_GRAYED) == 0, dvd->IsTimeModeAvailable(mode)) << id;
  EXPECT_EQ(StateOf(m, 32842) & MF_GRAYED, 0u);
  EXPECT_TRUE(StateOf(m, 32853) & MF_CHECKED);
  EXPECT_FALSE(StateOf(m, 32842) & MF_CHECKED);

  // A CD in the changer: the CD form.
  rig->Panel(0x40, 0x50, {0x00, 0x02, 0x01, 0x00, 0x00});
  // The kind changes only after the model has handled the panel message; until then the menu would
  // still have the video labels.
  ASSERT_TRUE(rig->PumpUntil([&] { return dvd->GetDiscKind(dvd->GetCurrentDisc()) != dvdkind::kVideo; }));
  rig->app.m_nTimeMode = 4;
  v.ShowTimeMenu(POINT{950, 15});
  m = menus.LastMenu();
  EXPECT_EQ(Texts(m), (std::vector<std::string>{"Total Time", "Track Elapsed", "Track Remain", "Disc Elapsed",
                                                "Disc Remain"}));
  EXPECT_TRUE(StateOf(m, 32851) & MF_CHECKED);
  // The two numberings differ here too: the app's mode 4 checks Disc Elapsed, while the deck's
  // mode 4 decides whether Disc Remain is available.
  EXPECT_EQ((StateOf(m, 32845) & MF_GRAYED) == 0, dvd->IsTimeModeAvailable(4));
}

// -------------------------------------------------------------- function popup

TEST(MainBarFunctionMenu, FunctionsOfTheSystemWithOptionalInputsUnderOthers) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  MenuAnswers menus;
  v.ShowFunctionMenu(POINT{100, 15});
  const Menu m = menus.LastMenu();
  EXPECT_EQ(menus.Last().pt, ToScreen(rig->ViewHwnd(), POINT{100, 15}));
  // The rows the system has, in the table's order; the optional inputs in
  // one submenu where the first of them stands.
  std::vector<UINT> top;
  // Stays -1 if no submenu turns up, which the check after the loop reports.
  int othersAt = -1;
  for (int i = 0; i < m.GetMenuItemCount(); ++i) {
    if (!m.GetSubMenu(i).IsNull()) othersAt = i;
    // An entry that opens a submenu yields kMenuNoItem as its id, and the expected list uses the
    // same value to mark the place of OTHERS.
    top.push_back(m.GetMenuItemID(i));
  }
  ASSERT_GE(othersAt, 0);
  EXPECT_EQ(m.GetMenuString(static_cast<UINT>(othersAt), MF_BYPOSITION), "OTHERS");
  // The expected menu is worked out from the function table and the unit's capabilities, so a
  // change to the table doesn't require a new list here.
  const std::uint32_t capabilities = rig->Unit()->GetCapabilities();
  std::vector<UINT> expectTop, expectOthers;
  bool othersPlaced = false;
  for (const FunctionRow* function : FunctionsInBarOrder()) {
    const FunctionRow& row = *function;
    // Every bit of the row's capability has to be present; sharing just one of several bits isn't
    // enough.
    if ((capabilities & row.capability) != row.capability) continue;
    std::string rowName;
    rig->Unit()->GetFunctionName(row.slot, &rowName);
    // A function the unit has no name for gets no item, even if its capability is there.
    if (rowName.empty()) continue;
    if (row.optionalInput) {
      // The submenu takes a single place, that of the first optional input. Later optional inputs
      // join it without adding to the top level.
      if (!othersPlaced) expectTop.push_back(kMenuNoItem);
      othersPlaced = true;
      expectOthers.push_back(row.command);
    } else {
      expectTop.push_back(row.command);
    }
  }
  EXPECT_EQ(top, expectTop);
  std::vector<UINT> others;
  CollectIds(m.GetSubMenu(othersAt), &others);
  EXPECT_EQ(others, expectOthers);
  // Guards the comparison above, which would also hold for two empty lists.
  ASSERT_FALSE(others.empty());
  std::string name;
  rig->Unit()->GetFunctionName(slot::kTuner, &name);
  EXPECT_EQ(m.GetMenuString(32782, MF_BYCOMMAND), name);
  EXPECT_TRUE(StateOf(m, 32779) & MF_CHECKED) << "the current function";
  EXPECT_FALSE(StateOf(m, 32781) & MF_CHECKED);

  // The music library and the web radio check PC LIBRARY.
  for (FunctionSlot s : {slot::kMusicLibrary, slot::kWebRadio}) {
    // Both slots are shown by the same command, 32934, and the CD item checked earlier has to lose
    // its mark.
    rig->app.m_nFunction = s;
    v.ShowFunctionMenu(POINT{100, 15});
    EXPECT_TRUE(StateOf(menus.LastMenu(), 32934) & MF_CHECKED) << s;
    EXPECT_FALSE(StateOf(menus.LastMenu(), 32779) & MF_CHECKED) << s;
  }

  // A click on the function display opens it; the chosen function is the
  // stereo's function then.
  rig->app.m_nFunction = slot::kCd;
  // The label was read from the unit, so the script matches whatever name this system gives the
  // tuner.
  menus.Pick(name);
  const RECT fn = v.GetElementRect(View::kElFunction);
  test::Click(rig->ViewHwnd(), fn.left + 10, fn.top + 8);
  Deliver(*rig);
  ASSERT_TRUE(rig->PumpUntil([&] { return rig->app.m_nFunction == slot::kTuner; }));
  EXPECT_EQ(rig->stereo.Main().function, 0x00) << "the stereo reports TUNER";
}

TEST(MainBarFunctionMenu, NoOptionalInputsWhereAnMdDeckHeadsTheSystem) {
  auto rig = MakeRig("md-alone");
  const CSystemUnit* unit = rig->Unit();
  ASSERT_EQ(unit->GetLinkClass(), linkclass::kMdDeck);
  // One of these inputs is enough. Without it, a missing OTHERS submenu would prove nothing about
  // the rule for a system headed by an MD deck.
  ASSERT_NE(unit->GetCapabilities() & (caps::kAnalog1 | caps::kAnalog2 | caps::kInput6 | caps::kInput7 | caps::kInput8),
            0u)
      << "the deck offers inputs";
  MenuAnswers menus;
  rig->view->ShowFunctionMenu(POINT{100, 15});
  const Menu m = menus.LastMenu();
  std::vector<UINT> ids;
  CollectIds(m, &ids);
  for (int i = 0; i < m.GetMenuItemCount(); ++i) EXPECT_TRUE(m.GetSubMenu(i).IsNull()) << "no OTHERS";
  // A command that isn't in the function table is passed over; for the rest, the row says whether
  // it is an optional input.
  for (UINT id : ids)
    if (const FunctionRow* row = FindFunctionByCommand(id)) EXPECT_FALSE(row->optionalInput) << id;
  EXPECT_NE(std::find(ids.begin(), ids.end(), 32781u), ids.end()) << "MD";
}

TEST(MainBarFunctionMenu, MdGreyedInTheDvdBackgroundMode) {
  sim::Profile profile = mbtest::Profile("k704vt-dvd");
  profile.model = "HXR-V862RMA";  // a system of the family with a DVD changer
  auto rig = MakeRig(profile);
  // Confirms that the replaced model name was recognised; the background mode below is tested for
  // this family.
  ASSERT_TRUE(rig->Unit()->IsDvdSystem());
  MenuAnswers menus;
  rig->view->ShowFunctionMenu(POINT{100, 15});
  // The starting point: MD is available, so the grey state seen later comes from the mode and not
  // from the system.
  EXPECT_EQ(StateOf(menus.LastMenu(), 32781) & MF_GRAYED, 0u);
  EXPECT_TRUE(StateOf(menus.LastMenu(), 32847) & MF_CHECKED);
  rig->doc->Broadcast(CUpdateHint(20, HintCode::kBgmdMode, 1));
  // No pumping is needed, as the view has taken in the hint by the time Broadcast returns.
  ASSERT_TRUE(rig->view->IsDvdBackgroundMode());
  rig->view->ShowFunctionMenu(POINT{100, 15});
  EXPECT_TRUE(StateOf(menus.LastMenu(), 32781) & MF_GRAYED);
}

// --------------------------------------------------------------- context menu

TEST(MainBarContextMenu, StatesFollowTheSystemAndTheSettings) {
  auto rig = MakeRig("k704vt");
  View& v = *rig->view;
  const HWND h = rig->ViewHwnd();
  MenuAnswers menus;
  // The enabled items expected below depend on this system's capabilities, so both bits are
  // confirmed first.
  ASSERT_TRUE(rig->Unit()->GetCapabilities() & 0x4000000);
  ASSERT_TRUE(rig->Unit()->GetCapabilities() & 0x100000);
  // A right click opens it at the pointer.
  test::Click(h, 300, 20, test::Button::Right);
  ASSERT_EQ(menus.tracks.size(), 1u);
  Menu m = menus.LastMenu();
  EXPECT_EQ(menus.Last().pt, ToScreen(h, POINT{300, 20}));
  EXPECT_TRUE(menus.Last().flags & TPM_RIGHTBUTTON);
  EXPECT_EQ(Texts(m), (std::vector<std::string>{"About Tavrel (&A)...", "Help", "Support web site", "CDDB web site",
                                                "Beep setting", "-", "Clock setting", "System sound setting", "-",
                                                "PC LIBRARY effect sound", "-", "Exit"}));
  EXPECT_TRUE(StateOf(m, 32916) & MF_GRAYED);
  // Read by position because an entry that opens a submenu has no command id to look it up by.
  EXPECT_TRUE(m.GetMenuState(4, MF_BYPOSITION) & MF_GRAYED) << "Beep setting";
  EXPECT_EQ(StateOf(m, 32783) & MF_GRAYED, 0u) << "the system has a clock";
  EXPECT_EQ(m.GetMenuState(9, MF_BYPOSITION) & MF_GRAYED, 0u);
  EXPECT_TRUE(StateOf(m, 32937) & MF_CHECKED) << "library effect sound off";
  EXPECT_FALSE(StateOf(m, 32936) & MF_CHECKED);
  // The system sound switch: "OFF" while "Switch" is not 0 (255 unset).
  EXPECT_TRUE(StateOf(m, 32900) & MF_CHECKED);
  EXPECT_FALSE(StateOf(m, View::kCmdSystemSoundOn) & MF_CHECKED);
  // Position 7 is "System sound setting", counting the separator at 5.
  EXPECT_EQ(m.GetSubMenu(7).GetMenuItemID(0), View::kCmdSystemSoundOn);

  // "ON" writes 0; the menu then checks it; "OFF" writes 1.
  menus.Pick("ON");
  // Set directly in the app, so that the menu opened next shows both pairs of marks in their other
  // state.
  rig->app.SetLibraryEffectSound(1);
  // The handler takes a point in screen coordinates, unlike the simulated click above, so the
  // client point is converted.
  v.OnContextMenu(h, ToScreen(h, POINT{300, 20}));
  Deliver(*rig);
  // 255 is the default for a missing key, so reading 0 shows that the choice was written to the
  // settings.
  EXPECT_EQ(GetProfileInt(appsec::kSound, "Switch", 255), 0);
  v.OnContextMenu(h, ToScreen(h, POINT{300, 20}));
  m = menus.LastMenu();
  EXPECT_TRUE(StateOf(m, View::kCmdSystemSoundOn) & MF_CHECKED);
  EXPECT_FALSE(StateOf(m, 32900) & MF_CHECKED);
  EXPECT_TRUE(StateOf(m, 32936) & MF_CHECKED) << "library effect sound on";
  menus.Pick("OFF");
  v.OnContextMenu(h, ToScreen(h, POINT{300, 20}));
  Deliver(*rig);
  EXPECT_EQ(GetProfileInt(appsec::kSound, "Switch", 255), 1);
  rig->app.SetLibraryEffectSound(0);

  // Not while the bar is busy, locked, watching or not ready.
  const std::size_t shown = menus.tracks.size();
  // Each entry turns one blocking state on and off again, so each is tried alone. The polarity
  // differs: for the two track hints and m_nReady the value 0 blocks, for the others 1 does.
  const std::function<void(bool)> blocks[] = {
      [&](bool on) { rig->doc->Broadcast(CUpdateHint(20, HintCode::kBusy, on ? 1 : 0)); },
      [&](bool on) { rig->doc->Broadcast(CUpdateHint(20, HintCode::kTracksRebuilt, on ? 0 : 1)); },
      [&](bool on) { rig->doc->Broadcast(CUpdateHint(1, HintCode::kTracksReloaded, on ? 0 : 1)); },
      [&](bool on) { rig->app.m_nReady = on ? 0 : 1; },
      [&](bool on) { rig->app.m_bWaitCursor = on ? 1 : 0; },
      [&](bool on) { rig->app.m_nPcRemoteNotice = on ? 1 : 0; },
  };
  for (const auto& block : blocks) {
    block(true);
    v.OnContextMenu(h, ToScreen(h, POINT{300, 20}));
    block(false);
  }
  EXPECT_EQ(menus.tracks.size(), shown);
  // The same call opens the menu again, which shows that every block was lifted and that nothing
  // else was keeping the menu away.
  v.OnContextMenu(h, ToScreen(h, POINT{300, 20}));
  EXPECT_EQ(menus.tracks.size(), shown + 1);

  // From the keyboard (the menu key): at the focused spot.
  v.BuildFocusSpots(true);
  // Without a focus spot the keyboard would have no place to open the menu at.
  ASSERT_GT(v.GetFocusSpotCount(), 0);
  // Goes from the focus index to the spot, and from the spot's value to the rectangle on the bar.
  const RECT spot = v.GetHitRect(v.GetFocusSpot(v.GetFocusIndex()).value);
  ASSERT_FALSE(IsRectEmpty(spot));
  test::KeyDown(VK_APPS, h);
  test::KeyUp(VK_APPS, h);
  // Pressing and releasing the key opens one menu, not one for each message.
  ASSERT_EQ(menus.tracks.size(), shown + 2);
  EXPECT_EQ(menus.Last().pt, ToScreen(h, POINT{spot.left + 2, spot.top + 2}));
}

TEST(MainBarContextMenu, WatchedProgramsBeforeExitGreyedInThePcConnectionMode) {
  {
    auto rig = MakeRig("k704vt");  // a home of its own: the settings go there
    WriteProfileString(appsec::kConfiguration, "QVXNAME1", "Other Player");
    // Number 2 is left out on purpose: the menu has to list the programs without a gap, yet keep
    // for each the command of its own number.
    WriteProfileString(appsec::kConfiguration, "QVXNAME3", "Disc Writer");
    rig->app.watcher = std::make_unique<CAppWatcher>(&rig->app);
    MenuAnswers menus;
    const HWND h = rig->ViewHwnd();
    // The normal mode has to come first, since the loop only ever enters the PC-connection mode
    // and doesn't leave it.
    for (bool pcMode : {false, true}) {
      // The MD deck enters the maker's PC-connection mode.
      if (pcMode) rig->Panel(0xB0, 0xCA, {0x01});
      rig->view->OnContextMenu(h, ToScreen(h, POINT{300, 20}));
      const Menu m = menus.LastMenu();
      const std::vector<std::string> texts = Texts(m);
      // The 12 fixed entries, the two programs and one more separator.
      ASSERT_EQ(texts.size(), 15u);
      EXPECT_EQ(std::vector<std::string>(texts.begin() + 10, texts.end()),
                (std::vector<std::string>{"-", "Start Other Player.", "Start Disc Writer.", "-", "Exit"}));
      // The command belongs to the configured number and not to the place in the menu: the second
      // program shown has 32928, not the id after 32923.
      EXPECT_EQ(m.GetMenuItemID(11), 32923u);
      EXPECT_EQ(m.GetMenuItemID(12), 32928u);
      EXPECT_EQ((StateOf(m, 32923) & MF_GRAYED) != 0, pcMode);
      EXPECT_EQ((StateOf(m, 32928) & MF_GRAYED) != 0, pcMode);
    }
    EXPECT_EQ(menus.tracks.size(), 2u);
  }
  // Nothing configured: no items and no extra separator.
  auto rig = MakeRig("md-alone");
  WriteProfileString(appsec::kConfiguration, "QVXNAME2", "");
  rig->app.watcher = std::make_unique<CAppWatcher>(&rig->app);
  MenuAnswers menus;
  const HWND h = rig->ViewHwnd();
  rig->view->OnContextMenu(h, ToScreen(h, POINT{300, 20}));
  const Menu m = menus.LastMenu();
  EXPECT_EQ(m.GetMenuItemCount(), 12);
  // A system without the timer and the PC function.
  EXPECT_TRUE(StateOf(m, 32783) & MF_GRAYED) << "Clock setting";
  // Position 9 again, as for the full system: a greyed entry keeps its place.
  EXPECT_TRUE(m.GetMenuState(9, MF_BYPOSITION) & MF_GRAYED) << "PC LIBRARY effect sound";
}

// --------------------------------------------------------- PC music files

TEST(MainBarFolderMenu, PagesOfTwentyEntriesWithFolderSubmenus) {
  AudioFilesBar bar;
  MediaNeighbours& n = bar.n;
  auto& rig = bar.rig;
  ASSERT_NE(n.fileMedia, nullptr);
  CDiscDatabase* db = rig->doc->GetDatabase(CQuendayDoc::kDbAudioFiles);
  ASSERT_TRUE(db != nullptr && db->IsOpen());
  // 45 top-level entries; the 23rd of the list is a folder of three albums.
  auto album = [db](int parent, const std::string& name) {
    AlbumInfo info;
    std::snprintf(info.name, sizeof info.name, "%s", name.c_str());
    const int r = db->AddAlbum(parent, info);
    // The fake deck reads the second title, so the name goes there.
    db->SetTitles(r, "", name);
    return r;
  };
  const int head = album(-1, "Entry 1");
  // Counting down is what makes the list read 1 to 45: the head stays, and each new entry pushes
  // the earlier ones back by one.
  for (int i = 45; i >= 2; --i) {  // each new one goes right after the head
    if (i == 23) {
      const int folder = db->AddFolder(-1, "Folder 23");
      db->SetTitles(folder, "", "Folder 23");
      // Inside a folder a new album ends up in front, so adding C, B, A yields A, B, C.
      for (const char* a : {"Inner C", "Inner B", "Inner A"}) album(folder, a);
    } else {
      album(-1, "Entry " + std::to_string(i) + (i == 30 ? " & Co" : ""));
    }
  }
  ASSERT_EQ(db->GetHeader().firstTop, head);

  View& v = *rig->view;
  rig->app.m_nFunction = slot::kAudioFile;
  MenuAnswers menus;
  menus.Pick("----- Next -----");
  menus.Pick("----- Next -----");
  menus.Pick("--- Previous ---");
  // Lies in the submenu of the folder on the second page, the page that "Previous" leads back to.
  menus.Pick("Inner B");
  EXPECT_EQ(v.ShowDiscMenu(POINT{200, 15}), 1);
  // ShowDiscMenu opened the first page; each round opens one more: the second, the third and the
  // second again. The choice of "Inner B" is still waiting afterwards.
  for (int i = 0; i < 3; ++i) Deliver(*rig);
  ASSERT_EQ(menus.tracks.size(), 4u);
  // The texts as the menu should show them, so the ampersand of entry 30 is doubled here but not
  // in the database.
  auto entries = [](int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i)
      out.push_back(i == 23 ? "Folder 23" : "Entry " + std::to_string(i) + (i == 30 ? " && Co" : ""));
    return out;
  };
  std::vector<std::string> page1 = entries(1, 20);
  page1.push_back("----- Next -----");
  EXPECT_EQ(Texts(menus.tracks[0].menu), page1);
  EXPECT_EQ(menus.tracks[0].pt, BelowOnScreen(*rig, View::kElDisc));
  std::vector<std::string> page2 = entries(21, 40);
  page2.insert(page2.begin(), "--- Previous ---");
  page2.push_back("----- Next -----");
  EXPECT_EQ(Texts(menus.tracks[1].menu), page2);
  // "Previous" takes position 0 and the entries 21 and 22 follow, so Folder 23 is at position 3. A
  // folder counts as one entry of the page, however many albums it holds.
  EXPECT_EQ(Texts(menus.tracks[1].menu.GetSubMenu(3)), (std::vector<std::string>{"Inner A", "Inner B", "Inner C"}));
  std::vector<std::string> page3 = entries(41, 45);
  page3.insert(page3.begin(), "--- Previous ---");
  EXPECT_EQ(Texts(menus.tracks[2].menu), page3);
  EXPECT_EQ(Texts(menus.tracks[3].menu), page2) << "Previous goes back a page";
  // Entry 21 has the index 20, counted from 0. The first page is marked by -1 and not by 0.
  EXPECT_EQ(v.GetFirstFolderEntry(), 20);
  // The chosen album plays, by its record (disc = record + 1).
  Deliver(*rig);
  ASSERT_EQ(n.fileMedia->played.size(), 1u);
  std::string title, title2;
  db->GetTitles(n.fileMedia->played[0].first - 1, title, title2);
  EXPECT_EQ(title2, "Inner B");
  EXPECT_EQ(n.fileMedia->played[0].second, 0);
  // Previous from the second page gives the first (-1 again); the disc
  // display's menu always starts there.
  menus.Pick("--- Previous ---");
  // Continues from the page the view stands on, whereas ShowDiscMenu would begin at the first one.
  v.ShowFolderPage();
  Deliver(*rig);
  EXPECT_EQ(v.GetFirstFolderEntry(), -1);
  EXPECT_EQ(Texts(menus.LastMenu()), page1);
}

TEST(MainBarFolderMenu, RecordNumbersFromAThousandOnStayInTheDiscIdRange) {
  AudioFilesBar bar;
  MediaNeighbours& n = bar.n;
  auto& rig = bar.rig;
  CDiscDatabase* db = bar.db;
  ASSERT_TRUE(db != nullptr && db->IsOpen());
  auto album = [db](int parent, const std::string& name) {
    const int r = db->AddAlbum(parent, AlbumInfo{});
    db->SetTitles(r, "", name);
    return r;
  };
  // A first album, a folder of 1005 albums, and an album past record 1000
  // that comes second in the list.
  album(-1, "First");
  const int folder = db->AddFolder(-1, "Big");
  db->SetTitles(folder, "", "Big");
  // Enough children to use up the record numbers below 1000 before the next album is added.
  for (int i = 0; i < 1005; ++i) album(folder, "Child " + std::to_string(i));
  const int late = album(-1, "Late");
  // The premise of the test: adding the record number to 10000 would take this album's id out of
  // the range.
  ASSERT_GE(late, 1000);

  View& v = *rig->view;
  rig->app.m_nFunction = slot::kAudioFile;
  MenuAnswers menus;
  menus.Pick("Late");
  ASSERT_EQ(v.ShowDiscMenu(POINT{200, 15}), 1);
  const Menu m = menus.LastMenu();
  EXPECT_EQ(Texts(m), (std::vector<std::string>{"First", "Late", "Big"}));
  std::vector<UINT> ids;
  CollectIds(m, &ids);
  // The list holds 1007 albums: First, Late and 1005 children. Seven of them therefore find no id
  // in 10000 to 10999 and get no item.
  EXPECT_EQ(ids.size(), 1000u) << "the range holds 1000 items";
  for (UINT id : ids) ASSERT_TRUE(id >= 10000 && id <= 10999) << id;
  EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), ids.size()) << "every id once";
  // Ids are given out by place in the menu, not by record: Late is second and gets 10001. The view
  // has to look up the record when the command comes back.
  EXPECT_EQ(m.GetMenuItemID(1), 10001u);
  Deliver(*rig);
  ASSERT_EQ(n.fileMedia->played.size(), 1u);
  EXPECT_EQ(n.fileMedia->played[0], std::make_pair(late + 1, 0)) << "record r is disc r + 1";
}

TEST(MainBarFolderMenu, TheListStartsAtItsHeadEvenWhenRecordZeroWasReused) {
  AudioFilesBar bar;
  MediaNeighbours& n = bar.n;
  auto& rig = bar.rig;
  CDiscDatabase* db = bar.db;
  ASSERT_TRUE(db != nullptr && db->IsOpen());
  const int gone = db->AddAlbum(-1, AlbumInfo{});
  const int kept = db->AddAlbum(-1, AlbumInfo{});
  db->SetTitles(kept, "", "Kept");
  // The album to be deleted must be the one in record 0, or the reuse below would test nothing.
  ASSERT_EQ(gone, 0);
  ASSERT_EQ(db->DeleteRecord(gone), 0);
  // Record 0 is taken again, by a track of the remaining album.
  ASSERT_EQ(db->InsertTrack(kept, 0), 0);
  // The list begins where the header says. Starting at record 0 would run into a track of the
  // album instead of a top-level entry.
  ASSERT_EQ(db->GetHeader().firstTop, kept);
  rig->app.m_nFunction = slot::kAudioFile;
  MenuAnswers menus;
  rig->view->ShowDiscMenu(POINT{200, 15});
  EXPECT_EQ(Texts(menus.LastMenu()), (std::vector<std::string>{"Kept"}));
  // An id of the range without an item in the last menu does nothing.
  SendMessage(rig->ViewHwnd(), WM_COMMAND, 10001, 0);
  // SendMessage returns after the command was handled, so the result can be read without a
  // Deliver.
  EXPECT_TRUE(n.fileMedia->played.empty());
  // The last menu still decides what an id means, even though nothing was chosen in it: 10000 is
  // its first item, Kept.
  SendMessage(rig->ViewHwnd(), WM_COMMAND, 10000, 0);
  EXPECT_EQ(n.fileMedia->played, (std::vector<std::pair<int, int>>{{kept + 1, 0}}));
}

// A record the disk damaged, on the top level or in a folder, hides none of
// the entries behind it: they are offered in their order, the damaged one
// left out.
TEST(MainBarFolderMenu, TheEntriesBehindADamagedRecordAreOffered) {
  AudioFilesBar bar;
  auto& rig = bar.rig;
  CDiscDatabase* db = bar.db;
  ASSERT_TRUE(db != nullptr && db->IsOpen());
  auto album = [db](int parent, const std::string& name) {
    const int r = db->AddAlbum(parent, AlbumInfo{});
    db->SetTitles(r, "", name);
    return r;
  };
  // Each new one goes right after the head: Entry 1, Entry 2, Folder 3
  // (Inner A, Inner B, Inner C), Entry 4, Entry 5.
  const int head = album(-1, "Entry 1");
  // Remember the records of "Entry 2" and "Inner B", one on the top level and one inside the
  // folder.
  int second = -1, inner = -1;
  for (int i = 5; i >= 2; --i) {
    if (i == 3) {
      const int folder = db->AddFolder(-1, "Folder 3");
      db->SetTitles(folder, "", "Folder 3");
      for (const char* a : {"Inner C", "Inner B", "Inner A"}) {
        const int r = album(folder, a);
        if (std::string(a) == "Inner B") inner = r;
      }
    } else {
      const int r = album(-1, "Entry " + std::to_string(i));
      if (i == 2) second = r;
    }
  }
  // Each record carries another's number, as a record the disk damaged can.
  for (const int damaged : {second, inner}) {
    DiscRecord rec;
    ASSERT_EQ(db->ReadRecord(damaged, rec), 0);
    // The record now claims to be the head. Writing accepts that, but reading compares the stored
    // number with the place it came from and reports the damage.
    rec.recordNumber = head;
    ASSERT_EQ(db->WriteRecord(damaged, rec), 0);
    ASSERT_EQ(db->ReadRecord(damaged, rec), dbres::kDamaged);
  }
  rig->app.m_nFunction = slot::kAudioFile;
  MenuAnswers menus;
  rig->view->ShowDiscMenu(POINT{200, 15});
  const Menu m = menus.LastMenu();
  EXPECT_EQ(Texts(m), (std::vector<std::string>{"Entry 1", "Folder 3", "Entry 4", "Entry 5"}));
  // Folder 3 has moved up to position 1 because Entry 2 is left out.
  EXPECT_EQ(Texts(m.GetSubMenu(1)), (std::vector<std::string>{"Inner A", "Inner C"}));
}

TEST(MainBarFolderMenu, FileTracksInTwoDigitsGreyWhereTheFileIsGone) {
  AudioFilesBar bar;
  MediaNeighbours& n = bar.n;
  auto& rig = bar.rig;
  n.fileMedia->album = 4;
  n.fileMedia->titles = {"Morning", "Noon", "Night"};
  // Counted from 0, so this is track 2, "Noon", whose item is 11002.
  n.fileMedia->missing = {1};
  rig->app.m_nFunction = slot::kAudioFile;
  MenuAnswers menus;
  menus.Pick("03 - Night");
  ASSERT_EQ(rig->view->ShowTrackMenu(POINT{600, 15}), 1);
  const Menu m = menus.LastMenu();
  // Two digits for file tracks, where the tracks of a CD have three ("001 - Tune 1").
  EXPECT_EQ(Texts(m), (std::vector<std::string>{"01 - Morning", "02 - Noon", "03 - Night"}));
  EXPECT_TRUE(StateOf(m, 11002) & MF_GRAYED);
  EXPECT_EQ(StateOf(m, 11001) & MF_GRAYED, 0u);
  Deliver(*rig);
  // Track id 11003 on the current album 4: the tracks count from 1 and the disc number is passed
  // on unchanged.
  EXPECT_EQ(n.fileMedia->played, (std::vector<std::pair<int, int>>{{4, 3}}));
}

// ------------------------------------------------- hard disk and PC side

TEST(MainBarAlbumMenu, AlbumsInHundredsAndTensAndPlayListsUnlessRecording) {
  // The "hd" in the units line makes the simulated stereo include a hard-disk unit; the document
  // then asks the factory for its deck.
  const char* text = R"(
model HXR-K704VT
units main cd md-a tuner timer hd
info main 15 05 00 00 00 00 09 00 00 00
function cd
cd 1
  title Salt Air Sketches
  track 4:12 Opening Light
)";
  std::string error;
  const auto profile = sim::Profile::Parse(text, &error);
  ASSERT_TRUE(profile) << error;
  MediaNeighbours n;
  n.hd = true;
  auto rig = MakeRig(*profile);
  AddNeighbours(*rig, n);
  ASSERT_NE(n.hdDeck, nullptr) << "the hard-disk unit answered";
  // Picked at the edges: 1 and 500 are the first and last album, 501 and 503 count as play lists,
  // and the gaps show that only loaded albums get an item.
  n.hdDeck->loaded = {1, 2, 5, 37, 500, 501, 503};
  rig->app.m_nFunction = slot::kHd;
  View& v = *rig->view;
  MenuAnswers menus;
  menus.Pick("037 - Album037");
  ASSERT_EQ(v.ShowDiscMenu(POINT{200, 15}), 1);
  const Menu m = menus.LastMenu();
  // The five hundreds are there whether or not they hold an album; the numbers above 500 go under
  // "Play List".
  EXPECT_EQ(Texts(m), (std::vector<std::string>{"Album001 - 100", "Album101 - 200", "Album201 - 300",
                                                "Album301 - 400", "Album401 - 500", "Play List"}));
  EXPECT_EQ(menus.Last().pt, BelowOnScreen(*rig, View::kElDisc));
  const Menu first = m.GetSubMenu(0);
  ASSERT_EQ(first.GetMenuItemCount(), 10);
  EXPECT_EQ(first.GetMenuString(0, MF_BYPOSITION), "Album 001 - 010");
  EXPECT_EQ(first.GetMenuString(9, MF_BYPOSITION), "Album 091 - 100");
  EXPECT_EQ(Texts(first.GetSubMenu(0)), (std::vector<std::string>{"001 - Album001", "002 - Album002", "005 - Album005"}));
  // The id follows the album number and not the place in the menu: album n has 10000 + n - 1, so
  // album 5 is 10004 although it is third.
  EXPECT_EQ(first.GetSubMenu(0).GetMenuItemID(2), 10004u);
  EXPECT_EQ(first.GetSubMenu(1).GetMenuItemCount(), 0) << "empty submenus stay";
  // The fifth hundred covers 401 to 500, and its tenth group 491 to 500.
  EXPECT_EQ(Texts(m.GetSubMenu(4).GetSubMenu(9)), (std::vector<std::string>{"500 - Album500"}));
  EXPECT_EQ(Texts(m.GetSubMenu(5)), (std::vector<std::string>{"501 - Album501", "503 - Album503"}));
  Deliver(*rig);
  EXPECT_EQ(n.hdDeck->selected, (std::vector<int>{37}));

  // While the recording window shows, no play lists.
  struct RecordWindow : Window, CDiscWinApi {
    Window* GetFrameWindow() override { return this; }
    // 0 means the window is showing, which is the state that removes the play lists.
    int IsHidden() const override { return 0; }
  } rec;
  rig->app.SetFrame(WindowKind::kRecordingWindow, &rec);
  v.ShowDiscMenu(POINT{200, 15});
  // The five hundreds remain and "Play List" is missing.
  EXPECT_EQ(menus.LastMenu().GetMenuItemCount(), 5);
  // The app holds the address of a local object, so it is taken back before that object goes out
  // of scope.
  rig->app.SetFrame(WindowKind::kRecordingWindow, nullptr);
}

TEST(MainBarPcSideMenu, LibraryAndWebRadioEntriesRunTheirFunctions) {
  MediaNeighbours n;
  n.pcSide = true;
  auto rig = MakeRig("k704vt");
  AddNeighbours(*rig, n);
  ASSERT_NE(n.pcFunction, nullptr);
  rig->app.m_nFunction = slot::kMusicLibrary;
  MenuAnswers menus;
  // Written as the menu shows it; the deck's title has a single ampersand.
  menus.Pick("Harbour Radio && Talk");
  ASSERT_EQ(rig->view->ShowDiscMenu(POINT{200, 15}), 1);
  const Menu m = menus.LastMenu();
  EXPECT_EQ(Texts(m), (std::vector<std::string>{"Library Album", "Harbour Radio && Talk"}));
  EXPECT_EQ(m.GetMenuItemID(0), 10000u);
  // The web radio takes the last id of the disc range and not the one after the library's 10000.
  EXPECT_EQ(m.GetMenuItemID(1), 10999u);
  EXPECT_EQ(menus.Last().pt, BelowOnScreen(*rig, View::kElDisc));
  // The web radio entry runs the web radio command: the PC function
  // switches to it.
  Deliver(*rig);
  EXPECT_EQ(n.pcFunction->functions, (std::vector<FunctionSlot>{slot::kWebRadio}));
}
