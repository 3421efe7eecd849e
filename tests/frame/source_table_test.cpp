// The table of sources: the orders the document and the report router take
// from it, the rows it refuses, and a source added from outside the program's
// own folders that is created, started, offered reports and shown on the
// main bar like the built-in ones.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>

#include <string>
#include <type_traits>
#include <vector>

#include "app/api/pc_sources.h"
#include "app/api/recording.h"
#include "app/function_table.h"
#include "app/part_registry.h"
#include "app/quenday_doc.h"
#include "app/source_table.h"
#include "mainbar/main_bar_view.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "program/main_frame.h"
#include "program/startup.h"
#include "sim/stereo.h"
#include "tests/app/app_test_util.h"
#include "tests/common/neighbour_parts.h"
#include "tests/frame/program_fixture.h"
#include "units/disc_deck.h"
#include "units/source_type.h"

namespace {

// Turns rows into names, keeping their order, so that a failed comparison prints readable lists
// instead of pointers.
std::vector<std::string> Names(const std::vector<const SourceRow*>& rows) {
  std::vector<std::string> out;
  for (const SourceRow* r : rows) out.emplace_back(r->name);
  return out;
}

// The three orders are independent of each other. "main" is created first and routed first but is
// missing from the start order, and the tuner, started fifth, is routed last. "pclib" has a row,
// as the next test shows, yet appears in none of the three lists.
TEST(SourceTable, OrdersOfCreationStartAndRouting) {
  const CSourceTable table;
  EXPECT_EQ(Names(table.InCreateOrder()),
            (std::vector<std::string>{"main", "cd", "dvd", "md-a", "md-b", "tuner", "pccd", "files", "pcfunc", "library",
                                      "webradio", "hd"}));
  EXPECT_EQ(Names(table.InStartOrder()),
            (std::vector<std::string>{"cd", "dvd", "md-a", "md-b", "tuner", "pccd", "files", "pcfunc", "library",
                                      "webradio", "hd"}));
  EXPECT_EQ(Names(table.InRouteOrder()),
            (std::vector<std::string>{"main", "cd", "dvd", "files", "pccd", "md-a", "md-b", "hd", "pcfunc", "library",
                                      "webradio", "tuner"}));
}

// The route positions are the 1-based places in the list of the test above: "main" is 1, "cd" is 2
// and "tuner" is 12. The 0 of "pclib" goes with its absence from that list. Both MD decks have
// rows, but the MD slot leads to "md-a".
TEST(SourceTable, SlotsFindTheirRowsWithTheirHintCategoriesAndDatabases) {
  struct Case {
    FunctionSlot slot;
    const char* name;
    int routePosition;
    docdb::Kind database;
  };
  const Case cases[] = {
      {slot::kCd, "cd", 2, docdb::kCd},
      {slot::kDvdChanger, "dvd", 3, docdb::kCd},
      {slot::kAudioFile, "files", 4, docdb::kAudioFiles},
      {slot::kPcCd, "pccd", 5, docdb::kPcCd},
      {slot::kMd, "md-a", 6, docdb::kMdA},
      {slot::kHd, "hd", 8, docdb::kNone},
      {slot::kMusicLibrary, "library", 10, docdb::kMusicLibrary},
      {slot::kWebRadio, "webradio", 11, docdb::kNone},
      {slot::kTuner, "tuner", 12, docdb::kNone},
      {slot::kPcLibrary, "pclib", 0, docdb::kNone},
  };
  const CSourceTable table;
  for (const Case& c : cases) {
    // A missing row stops the test here, before the checks below would go through a null pointer.
    const SourceRow* row = table.FindBySlot(c.slot);
    ASSERT_NE(row, nullptr) << c.slot;
    EXPECT_STREQ(row->name, c.name);
    EXPECT_EQ(row->routeOrder, c.routePosition) << c.name;
    EXPECT_EQ(row->database, c.database) << c.name;
    // The row must agree with the function that gives a slot's category. The numbers themselves
    // are pinned at the end of the file, in the test of each source type, so the two places can't
    // drift apart unnoticed.
    EXPECT_EQ(row->hintCategory, GetSourceFunctionCode(c.slot)) << c.name;
  }
  // These slots have no source row, so a lookup has to answer null and not some default row. The
  // USB slot being free is what lets the extra source further down claim it.
  for (FunctionSlot s : {slot::kTape, slot::kAnalogIn, slot::kOpticalIn, slot::kVideo, slot::kUsb, slot::kPc, slot::kNone})
    EXPECT_EQ(table.FindBySlot(s), nullptr) << s;
}

// What the panes read from each row, and the input functions that have no
// row but an icon of their own (the two digital inputs name their place when
// both are listed).
TEST(SourceTable, PanesReadLabelsListsButtonsAndMovesFromTheRows) {
  using namespace pane;
  // One expected value for each pane rule of a row. A change to a row's pane rules has to be
  // repeated here.
  struct Case {
    FunctionSlot slot;
    const char* prefix;
    LabelNumber number;
    TreeText tree;
    TreeMark mark;
    Captions captions;
    ModeButton mode;
    PasteVariant paste;
    FuncPanel func;
    TrackMove move;
  };
  // clang-format off
  const Case cases[] = {
      {slot::kCd,           "CD",    LabelNumber::kWhenSlots,          TreeText::kDiscSlots,           TreeMark::kSameItem,    Captions::kDisc,           ModeButton::kDisc,  PasteVariant::kFirst,  FuncPanel::kCd,           TrackMove::kNone},
      {slot::kMd,           "MD",    LabelNumber::kWhenSlots,          TreeText::kMdGroupsOrDiscSlots, TreeMark::kMdRecording, Captions::kDisc,           ModeButton::kMd,    PasteVariant::kFirst,  FuncPanel::kMd,           TrackMove::kMdDeck},
      {slot::kTuner,        nullptr, LabelNumber::kNone,               TreeText::kTunerBands,          TreeMark::kSameItem,    Captions::kDisc,           ModeButton::kNone,  PasteVariant::kSecond, FuncPanel::kOther,        TrackMove::kNone},
      {slot::kPcCd,         "PCCD",  LabelNumber::kNone,               TreeText::kDiscSlots,           TreeMark::kSameItem,    Captions::kDisc,           ModeButton::kDisc,  PasteVariant::kFirst,  FuncPanel::kCd,           TrackMove::kNone},
      {slot::kAudioFile,    "AU",    LabelNumber::kAlways,             TreeText::kName,                TreeMark::kSameSource,  Captions::kFiles,          ModeButton::kFiles, PasteVariant::kSecond, FuncPanel::kPcFiles,      TrackMove::kFileMedia},
      {slot::kHd,           "HD",    LabelNumber::kThreeDigitsWhenSet, TreeText::kHdAlbums,            TreeMark::kSameItem,    Captions::kHdTracks,       ModeButton::kHd,    PasteVariant::kSecond, FuncPanel::kHd,           TrackMove::kHdUnit},
      {slot::kDvdChanger,   "DVD",   LabelNumber::kDvdTitleOrSlots,    TreeText::kDvdDiscsOrTitles,    TreeMark::kSameItem,    Captions::kDvdDiscOrTitle, ModeButton::kDisc,  PasteVariant::kFirst,  FuncPanel::kDvd,          TrackMove::kNone},
      {slot::kPcLibrary,    nullptr, LabelNumber::kNone,               TreeText::kName,                TreeMark::kSameSource,  Captions::kDisc,           ModeButton::kNone,  PasteVariant::kSecond, FuncPanel::kOther,        TrackMove::kNone},
      {slot::kMusicLibrary, nullptr, LabelNumber::kNone,               TreeText::kName,                TreeMark::kSameSource,  Captions::kNone,           ModeButton::kFiles, PasteVariant::kSecond, FuncPanel::kMusicLibrary, TrackMove::kFileMedia},
      {slot::kWebRadio,     nullptr, LabelNumber::kNone,               TreeText::kName,                TreeMark::kSameSource,  Captions::kDisc,           ModeButton::kNone,  PasteVariant::kSecond, FuncPanel::kOther,        TrackMove::kPresets},
  };
  // clang-format on
  const CSourceTable table;
  for (const Case& c : cases) {
    const SourceRow* row = table.FindBySlot(c.slot);
    ASSERT_NE(row, nullptr) << c.slot;
    const Rules& p = row->panes;
    // EXPECT_STREQ takes null pointers: null equals null but not "". A row without a prefix must
    // therefore hold nullptr, not an empty string.
    EXPECT_STREQ(p.labelPrefix, c.prefix) << row->name;
    EXPECT_EQ(p.labelNumber, c.number) << row->name;
    EXPECT_EQ(p.treeText, c.tree) << row->name;
    EXPECT_EQ(p.treeMark, c.mark) << row->name;
    EXPECT_EQ(p.captions, c.captions) << row->name;
    EXPECT_EQ(p.modeButton, c.mode) << row->name;
    EXPECT_EQ(p.paste, c.paste) << row->name;
    EXPECT_EQ(p.funcPanel, c.func) << row->name;
    EXPECT_EQ(p.move, c.move) << row->name;
    // The two tables don't overlap: a slot with a source row gets nothing from the input function
    // lookup, so a caller can tell the two kinds apart by which lookup succeeds.
    EXPECT_EQ(FindInputFunction(c.slot), nullptr) << row->name;
  }

  // The second icon applies when the partner slot is listed as well. The sixth input and the
  // optical input name each other: alone either one shows kDigital, together they show kDigital1
  // and kDigital2. A row without a partner repeats its own icon, so both fields always hold a
  // usable value.
  struct Input {
    FunctionSlot slot;
    InputIcon icon;
    FunctionSlot partner;
    InputIcon withPartner;
  };
  const Input inputs[] = {
      {slot::kTape, InputIcon::kTape, slot::kNone, InputIcon::kTape},
      {slot::kAnalogIn1, InputIcon::kAnalog, slot::kNone, InputIcon::kAnalog},
      {slot::kAnalogIn, InputIcon::kAnalog, slot::kNone, InputIcon::kAnalog},
      {slot::kInput6, InputIcon::kDigital, slot::kOpticalIn, InputIcon::kDigital1},
      {slot::kOpticalIn, InputIcon::kDigital, slot::kInput6, InputIcon::kDigital2},
      {slot::kInput8, InputIcon::kDigital3, slot::kNone, InputIcon::kDigital3},
      {slot::kDvd, InputIcon::kDvd, slot::kNone, InputIcon::kDvd},
      {slot::kVideo, InputIcon::kVideo, slot::kNone, InputIcon::kVideo},
      {slot::kUsb, InputIcon::kUsb, slot::kNone, InputIcon::kUsb},
      {slot::kPc, InputIcon::kPc, slot::kNone, InputIcon::kPc},
  };
  for (const Input& in : inputs) {
    const InputFunctionRow* row = FindInputFunction(in.slot);
    ASSERT_NE(row, nullptr) << in.slot;
    EXPECT_EQ(row->icon, in.icon) << in.slot;
    EXPECT_EQ(row->partner, in.partner) << in.slot;
    EXPECT_EQ(row->withPartner, in.withPartner) << in.slot;
  }
  // Having no source row doesn't make a slot an input function: these slots are unknown to both
  // tables.
  for (FunctionSlot s : {slot::kUnassigned15, slot::kUnassigned17, slot::kNone})
    EXPECT_EQ(FindInputFunction(s), nullptr) << SlotNumber(s);
}

// The main bar and the device tree walk the same rows in their own orders.
TEST(FunctionTable, BarAndCapabilityOrdersAndCommands) {
  // Eighteen functions in the order of the bar. The music library and the web radio are not among
  // them, although both have rows that can be found by slot.
  std::vector<FunctionSlot> bar;
  for (const FunctionRow* r : FunctionsInBarOrder()) bar.push_back(r->slot);
  const std::vector<FunctionSlot> barExpected = {
      slot::kCd,     slot::kDvdChanger, slot::kMd,   slot::kHd,    slot::kTuner,    slot::kAnalogIn1,
      slot::kAnalogIn, slot::kInput6,   slot::kOpticalIn, slot::kInput8, slot::kTape, slot::kPcCd,
      slot::kAudioFile, slot::kDvd,     slot::kVideo, slot::kUsb,  slot::kPc,       slot::kPcLibrary};
  EXPECT_EQ(bar, barExpected);

  // The two lists are filled in one loop and belong together by index: entry 0 is 0x1 with the CD
  // slot, entry 12 is 0x8 with the tape slot. The walk is not in numeric order, since 0x8 comes
  // after 0x1000, so sorting the rows by bit would break it.
  std::vector<std::uint32_t> capabilities;
  std::vector<FunctionSlot> slots;
  for (const FunctionRow* r : FunctionsInCapabilityOrder()) {
    capabilities.push_back(r->capability);
    slots.push_back(r->slot);
  }
  const std::vector<std::uint32_t> capabilitiesExpected = {
      0x1,   0x40,  0x2,    0x4,     0x10,      0x20,      0x20000, 0x100,  0x200,  0x400,
      0x800, 0x1000, 0x8, 0x10000, 0x2000000, 0x4000000, 0x2000,  0x4000, 0x8000, 0x100000};
  EXPECT_EQ(capabilities, capabilitiesExpected);
  // Three capabilities, 0x4, 0x2000000 and 0x4000000, carry kNone. Code that walks this order has
  // to expect rows without a slot.
  const std::vector<FunctionSlot> slotsExpected = {
      slot::kCd,   slot::kDvdChanger, slot::kMd,    slot::kNone,  slot::kTuner, slot::kHd,   slot::kAudioFile,
      slot::kAnalogIn1, slot::kAnalogIn, slot::kInput6, slot::kOpticalIn, slot::kInput8, slot::kTape, slot::kPcCd,
      slot::kNone, slot::kNone,       slot::kDvd,   slot::kVideo, slot::kUsb,   slot::kPc};
  EXPECT_EQ(slots, slotsExpected);

  // The command decides both the slot and the way of selecting it. Two commands may share a way
  // and still differ in slot, as 32828 and 32918 do.
  struct Command {
    plat::UINT id;
    FunctionSlot slot;
    FunctionSelect select;
  };
  const Command commands[] = {
      {32779, slot::kCd, FunctionSelect::kPlain},          {32839, slot::kAnalogIn1, FunctionSelect::kPlain},
      {32840, slot::kInput6, FunctionSelect::kPlain},      {32841, slot::kInput8, FunctionSelect::kPlain},
      {32828, slot::kAudioFile, FunctionSelect::kAudioFile}, {32918, slot::kUsb, FunctionSelect::kAudioFile},
      {32931, slot::kPc, FunctionSelect::kPcSide},         {32934, slot::kPcLibrary, FunctionSelect::kPcSide},
  };
  for (const Command& c : commands) {
    const FunctionRow* row = FindFunctionByCommand(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    EXPECT_EQ(row->slot, c.slot) << c.id;
    EXPECT_EQ(row->select, c.select) << c.id;
  }
  // The music library and web radio commands and the end of the table
  // select no function of it.
  for (plat::UINT id : {0u, 32932u, 32933u}) EXPECT_EQ(FindFunctionByCommand(id), nullptr) << id;
}

// Every function's row is found by its slot, the PC sources listed in
// neither order too: their capability bits are read from the rows.
TEST(FunctionTable, RowsBySlotCarryTheirCapabilities) {
  // The bits of the PC library (0x200000), the music library (0x40000) and the web radio (0x80000)
  // are absent from the capability order above, so this lookup is where they are checked.
  const struct {
    FunctionSlot slot;
    std::uint32_t capability;
  } cases[] = {
      {slot::kCd, 0x1},           {slot::kHd, 0x20},           {slot::kPcCd, 0x10000},
      {slot::kPcLibrary, 0x200000}, {slot::kMusicLibrary, 0x40000}, {slot::kWebRadio, 0x80000},
  };
  for (const auto& c : cases) {
    const FunctionRow* row = FindFunctionBySlot(c.slot);
    ASSERT_NE(row, nullptr) << c.slot;
    EXPECT_EQ(row->capability, c.capability) << c.slot;
  }
  // Rows with slot kNone do exist in the capability order, yet asking for kNone must find nothing;
  // otherwise an unknown slot would be answered with an unrelated capability.
  for (FunctionSlot s : {slot::kNone, slot::kUnassigned15, slot::kUnassigned17})
    EXPECT_EQ(FindFunctionBySlot(s), nullptr) << s;
}

// A row that the table accepts as it stands: its id, slot and places are all free. The refusal
// test spoils one field at a time, and the program tests add it unchanged.
SourceRow ExtraRow() {
  // Value-initialised, so the fields not set below, such as the pane rules, start from their
  // defaults and not from stray memory.
  SourceRow r{};
  r.id = SourceId::kFirstExtra;
  r.name = "extra";
  r.slot = slot::kUsb;
  // The high byte of the reports meant for this source: the test sends 0x7470, and the scripted
  // deck compares that byte with 0x74.
  r.address = 0x74;
  // Above the built-in categories, which end at 17, so it can't be mistaken for one of them.
  r.hintCategory = 30;
  r.database = docdb::kNone;
  r.docModel = -1;
  // The first free places. The built-in rows fill 1 to 12 for creation, 1 to 11 for starting,
  // where "main" is missing, and 1 to 12 for routing.
  r.createOrder = 13;
  r.startOrder = 12;
  r.routeOrder = 13;
  r.onStartFailure = StartFailure::kIgnore;
  r.companion = Companion::kNone;
  // The main bar takes its buttons and texts for this source from these rules. The disc transport
  // is why play, pause, stop and next appear while the band button stays hidden.
  r.bar.transport = bar::Transport::kDisc;
  r.bar.enableSet = bar::Transport::kDisc;
  r.bar.disc = bar::DiscText::kSecondVariant;
  r.bar.track = bar::TrackText::kSecondVariant;
  r.bar.icon = bar::TrackIcon::kTrack;
  r.bar.time = bar::TimeText::kDeckTime;
  r.window = WindowKind::kSourceWindow;
  r.windowWord = 4;
  return r;
}

TEST(SourceTable, RefusesRowsThatClashWithTheTable) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing. Each one
    // changes a single field of a valid row, so the refusal can only come from that field.
    void (*change)(SourceRow&);
  };
  // The taken places are those of built-in rows: 2 for creation and 1 for starting belong to "cd",
  // and 12 for routing belongs to "tuner".
  const Case cases[] = {
      {"a built-in id", [](SourceRow& r) { r.id = SourceId::kCdChanger; }},
      {"a taken creation place", [](SourceRow& r) { r.createOrder = 2; }},
      {"a taken start place", [](SourceRow& r) { r.startOrder = 1; }},
      {"a taken route place", [](SourceRow& r) { r.routeOrder = 12; }},
      {"a slot with a source", [](SourceRow& r) { r.slot = slot::kCd; }},
  };
  for (const Case& c : cases) {
    // A fresh table for each case, so a row wrongly accepted in one case can't cause the refusal
    // in the next.
    CSourceTable table;
    SourceRow row = ExtraRow();
    c.change(row);
    EXPECT_FALSE(table.AddRow(row)) << c.what;
    // A refusal must also leave the table as it was, with no half-added row.
    EXPECT_EQ(table.Rows().size(), static_cast<size_t>(SourceId::kBuiltInCount)) << c.what;
  }
  CSourceTable table;
  ASSERT_TRUE(table.AddRow(ExtraRow()));
  EXPECT_FALSE(table.AddRow(ExtraRow())) << "the same id twice";
  // Reset drops the added row and leaves its id unknown again.
  table.Reset();
  EXPECT_EQ(table.Find(SourceId::kFirstExtra), nullptr);
}

// A deck of a unit the program has never heard of: it reports its start
// and the reports addressed to it.
class ScriptedDeck : public CDiscDeck {
 public:
  // The log stays the caller's, and the deck only keeps the pointer, so the log has to live as
  // long as the deck is in use.
  ScriptedDeck(CUnitDocument* doc, std::vector<std::string>* log)
      : CDiscDeck(0, nullptr, doc, nullptr, nullptr), m_log(log) {}
  // Reached through the start order once the deck has been created, which is why "start" follows
  // "create" in the log.
  int Refresh() override {
    m_log->push_back("start");
    return 0;
  }
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t) override {
    // The mask 0xF7 clears bit 3 of the high byte, so 0x74 and 0x7C both count as this deck's
    // address. For 0x7470 the shift gives 0x74 and the report is taken; for 0xB870 it gives 0xB8,
    // masked to 0xB0, and the deck declines.
    if (((code >> 8) & 0xF7) != 0x74) return false;
    // The code is written in decimal: 0x7470 is logged as "report 29808".
    m_log->push_back("report " + std::to_string(code));
    return true;
  }
  void GetDiscTitle(int, std::string* out, int) override { *out = "Scripted Disc"; }
  void GetTrackTitle(int, int, std::string* out, int) override { *out = "Scripted Track"; }
  int GetCurrentTrack() override { return 1; }
  int GetCurrentDisc() override { return 1; }

 private:
  std::vector<std::string>* m_log;
};

// The program with nothing of the subsystems but the added source.
class ExtraSource : public frametest::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    testparts::SetNeighbours(app, nullptr);
  }
  // A member of the derived fixture, so it is destroyed before the base's app. No deck may write
  // to it after TearDown has shut the program down.
  std::vector<std::string> log;
};

TEST_F(ExtraSource, IsCreatedStartedRoutedToAndShownOnTheMainBar) {
  // The lambda captures this local pointer by value, so it stays valid when the program calls the
  // creator later, inside InitInstance.
  std::vector<std::string>* events = &log;
  // The source has to be added before InitInstance, since creating and starting the parts happens
  // there.
  ASSERT_TRUE(app.Parts().AddSource(ExtraRow(), [events](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
    events->push_back("create");
    return std::make_unique<ScriptedDeck>(c.document, events);
  }));
  ASSERT_EQ(app.InitInstance(), 1);
  ASSERT_NE(app.m_pDoc, nullptr);
  ASSERT_NE(app.m_pDoc->GetDeck(SourceId::kFirstExtra), nullptr);
  // Exact equality also rules out a second creation or a second start.
  EXPECT_EQ(log, (std::vector<std::string>{"create", "start"}));

  // Offered its reports with the decks, after the last built-in one and
  // before the tuner's step of its own.
  std::vector<std::string> route;
  // Records each step's name in the order it is offered the report, with a "+" when the step
  // accepted it.
  app.GetFrame()->SetRouteObserver([&route](const char* name, unsigned, bool accepted) {
    route.push_back(std::string(name) + (accepted ? "+" : ""));
  });
  // SendMessage returns only after the frame has handled the report, so the route is complete
  // without pumping messages.
  plat::SendMessage(app.GetFrame()->GetSafeHwnd(), appmsg::kDeviceReport, 0x7470, 0);
  ASSERT_GE(route.size(), 2u);
  // Counted from the end, so the check doesn't depend on how many built-in steps come before. The
  // tuner is still offered the report after "extra" has accepted it.
  EXPECT_EQ(route[route.size() - 2], "extra+");
  EXPECT_EQ(route.back(), "tuner");
  EXPECT_EQ(log.back(), "report " + std::to_string(0x7470));

  // The bar shows it by its row's rules when its function is chosen.
  CQuendayView* view = app.GetFrame()->GetView();
  ASSERT_NE(view, nullptr);
  // The extra row claims the USB slot, so choosing that function leads the bar to the scripted
  // deck.
  view->SetCurrentFunction(slot::kUsb);
  EXPECT_EQ(view->GetDiscText(), "Scripted Disc");
  // The deck reports track 1, which the bar pads to three digits before the title.
  EXPECT_EQ(view->GetTrackText(), "001 - Scripted Track");
  for (int e : {CQuendayView::kElPlay, CQuendayView::kElPause, CQuendayView::kElStop, CQuendayView::kElNext})
    EXPECT_TRUE(view->IsShown(e)) << e;
  EXPECT_FALSE(view->IsShown(CQuendayView::kElBand));
}

// A recording job that takes the MD deck's status reports.
class ScriptedRecJob : public CAppRecJob {
 public:
  // Accepts just this one code, so a neighbouring code such as 0xB807 passes on to the decks and
  // both outcomes can be tested with the same job.
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t) override { return code == 0xB870; }
};

TEST_F(ExtraSource, TheRecordingJobFollowsTheMainUnitAndWhatItConsumesReachesNoDeckButTheTuner) {
  // Like AddSource, this has to come before InitInstance, which builds the parts.
  app.Parts().Provide<CAppRecJob>([](const PartContext&) { return std::make_unique<ScriptedRecJob>(); });
  ASSERT_EQ(app.InitInstance(), 1);
  ASSERT_NE(app.m_pDoc->GetRecJob(), nullptr);
  std::vector<std::string> route;
  app.GetFrame()->SetRouteObserver([&route](const char* name, unsigned, bool accepted) {
    route.push_back(std::string(name) + (accepted ? "+" : ""));
  });
  plat::SendMessage(app.GetFrame()->GetSafeHwnd(), appmsg::kDeviceReport, 0xB870, 0);
  // The main unit sees the report first and doesn't accept it; the job does, so the decks are
  // skipped. The tuner's step still runs, and it is the last one.
  EXPECT_EQ(route, (std::vector<std::string>{"main", "recording-job+", "tuner"}));
  route.clear();
  // The job declines this code, so the route carries on to the decks and the first MD deck takes
  // it.
  plat::SendMessage(app.GetFrame()->GetSafeHwnd(), appmsg::kDeviceReport, 0xB807, 0);
  ASSERT_GE(route.size(), 3u);
  EXPECT_EQ(route[0], "main");
  EXPECT_EQ(route[1], "recording-job");
  EXPECT_NE(std::find(route.begin(), route.end(), "md-a+"), route.end());
}

// A model with window timers of its own.
class TimedDeck : public ScriptedDeck, public CModelTimerApi {
 public:
  // The base keeps its log pointer private, so this class holds its own copy. Both point to the
  // same list, and the entries stay in order of time.
  TimedDeck(CUnitDocument* doc, std::vector<std::string>* log) : ScriptedDeck(doc, log), m_log(log) {}
  // The ids delivered to this model count from here: the test sees 2064 and 2066 arrive, while
  // 2067 already lies beyond its range.
  unsigned FirstTimerId() const override { return 2064; }
  // Logs the id exactly as it arrives, which shows that the model gets the full window timer id
  // and not an offset from its first one.
  void OnModelTimer(unsigned id) override { m_log->push_back("timer " + std::to_string(id)); }

 private:
  std::vector<std::string>* m_log;
};

TEST_F(ExtraSource, ModelTimersReachTheirModelAndNothingWhileAModelIsAbsent) {
  std::vector<std::string>* events = &log;
  ASSERT_TRUE(app.Parts().AddSource(ExtraRow(), [events](const PartContext& c) -> std::unique_ptr<CUnitComponent> {
    return std::make_unique<TimedDeck>(c.document, events);
  }));
  ASSERT_EQ(app.InitInstance(), 1);
  // Drops the "create" and "start" entries so that only timer calls remain to be compared.
  log.clear();
  for (plat::WPARAM id : {2048u, 2064u, 2066u, 2067u, 2098u})
    plat::SendMessage(app.GetFrame()->GetSafeHwnd(), plat::WM_TIMER, id, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"timer 2064", "timer 2066"}));
}

}  // namespace

// A number is no slot: neither converted nor constructed, nor taken where
// a slot is asked; numbers become slots through the converter only.
static_assert(!std::is_convertible_v<int, FunctionSlot>);
// Needed besides the check for conversion, which covers implicit conversion only; an explicit
// constructor from int would pass that one and fail here.
static_assert(!std::is_constructible_v<FunctionSlot, int>);
static_assert(!std::is_convertible_v<FunctionSlot, int>);
// Read together with the next line: that one proves the function can be called with a slot, so
// this one can fail only because of the int argument.
static_assert(!std::is_invocable_v<decltype(&IsFunctionSlot), int>);
static_assert(std::is_invocable_v<decltype(&IsFunctionSlot), FunctionSlot>);

TEST(SourceType, NumbersFromTheStereoAndFilesBecomeSlotsInRange) {
  // The edges of the range: 21 is the last number with a slot, and 22 and -1 are the first ones
  // outside it. Number 15 has no source but is in range, so it keeps a slot of its own and does
  // not become kNone.
  const struct {
    int number;
    FunctionSlot slot;
  } cases[] = {{0, slot::kCd}, {14, slot::kDvdChanger}, {15, slot::kUnassigned15}, {21, slot::kWebRadio},
               {22, slot::kNone}, {-1, slot::kNone}, {254, slot::kNone}, {255, slot::kNone}, {1000, slot::kNone}};
  for (const auto& c : cases) {
    EXPECT_EQ(SlotFromNumber(c.number), c.slot) << c.number;
    // Only real slots are converted back. Several numbers end up as kNone, so the number that led
    // to it can't be recovered.
    if (c.slot != slot::kNone) EXPECT_EQ(SlotNumber(c.slot), c.number);
  }
}

TEST(SourceType, HintCategoryOfEachSourceType) {
  // The index is the slot number: slot 0, the CD, gives 1; slot 14, the DVD changer, gives 2; slot
  // 21, the web radio, gives 17. The value 3 is shared by the slots without a category of their
  // own and is also the answer for kNone.
  const int expected[22] = {1, 3, 6, 3, 3, 3, 3, 3, 3, 10, 11, 3, 3, 13, 2, 3, 3, 3, 3, 15, 16, 17};
  for (int type = 0; type < 22; ++type)
    EXPECT_EQ(GetSourceFunctionCode(SlotFromNumber(type)), expected[type]) << type;
  EXPECT_EQ(GetSourceFunctionCode(slot::kNone), 3);
}
