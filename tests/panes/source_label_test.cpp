// The label strip of a source pane over the simulated stereo: the name box
// texts, the disc title on one or two lines edited in place (both lines,
// Tab from line 1 to line 2), the read-only box when the panel turns
// write-back off, and the MD's disc title through the group table.
#include <gtest/gtest.h>

#include <cstdio>

#include "discdb/disc_database.h"
#include "link/comm_driver.h"
#include "panes/source_label.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/testing.h"
#include "tests/common/neighbour_parts.h"
#include "tests/common/text_fit.h"
#include "tests/discdb/test_support.h"
#include "tests/mainbar/mainbar_rig.h"
#include "tests/panes/group_mode_rig.h"
#include "tests/panes/media_fakes.h"
#include "tests/panes/panes_test_util.h"
#include "units/md_deck.h"
#include "units/update_hint.h"

using namespace plat;
using panetest::OutPath;

namespace {

// A view with a back buffer that paints one label and takes its hints.
class LabelView : public Window, public CView {
 public:
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 48;

  LabelView() : back(Bitmap::Create(kWidth, kHeight)), backDc(Dc::CreateCompatible()) {
    backDc.SelectBitmap(back);
    backDc.FillSolidRect(RECT{0, 0, kWidth, kHeight}, RGB(0x2A, 0x2D, 0x32));
  }
  ~LabelView() override {
    if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
    label.reset();
    if (GetSafeHwnd()) DestroyWindow();
  }
  bool Open(CAppHost* host, FunctionSlot source, TitleMode mode, int height,
            std::uint32_t flags = dispflag::kSourceWindow | dispflag::kModeDevice) {
    plat::CDocument* doc = host->Document();
    if (!CreateEx(0, "label", WS_POPUP | WS_VISIBLE, 40, 40, kWidth, kHeight, nullptr)) return false;
    label = std::make_unique<CSourceLabel>(host, host, source, this, flags, &backDc);
    label->SetRect(4, 4, kWidth - 4, 4 + height);
    label->SetTitleMode(mode);
    doc->AddView(this);
    Repaint();
    return true;
  }
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (!label) return Window::WindowProc(msg, wp, lp);
    const POINT p = PointFromLParam(lp);
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(GetSafeHwnd());
        label->DrawElement().Draw(dc);
        return 0;
      }
      case WM_LBUTTONDOWN: label->OnLButtonDown(static_cast<UINT>(wp), p.x, p.y); return 0;
      case WM_COMMAND: commands.push_back(LOWORD(wp)); return 0;
      default: return Window::WindowProc(msg, wp, lp);
    }
  }
  void OnUpdate(CView*, std::intptr_t, const CObject* pHint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (h == nullptr || !label) return;
    codes.push_back(h->m_nCode);
    if (h->m_nCategory == GetSourceFunctionCode(label->m_nSourceType)) label->OnUpdate(*h);
  }
  void Repaint() {
    InvalidateRect(GetSafeHwnd(), nullptr, true);
    UpdateWindow(GetSafeHwnd());
  }
  // A press in the upper or lower line of the title area.
  void PressTitle(bool upper) {
    const RECT t = label->GetTitleRect();
    test::Click(GetSafeHwnd(), (t.left + t.right) / 2, upper ? t.top + 3 : t.bottom - 3);
    test::Flush();
  }

  Bitmap back;
  Dc backDc;
  std::unique_ptr<CSourceLabel> label;
  std::vector<UINT> commands;
  std::vector<HintCode> codes;
};

// Answers the program's message boxes and keeps their texts.
struct LabelBoxes {
  LabelBoxes() {
    test::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
      texts.push_back(text);
      return IDOK;
    });
  }
  ~LabelBoxes() { test::SetMessageBoxHook(nullptr); }
  std::vector<std::string> texts;
};

// A CD changer whose current disc is loaded while its record is still being
// read (or was not read whole): it takes no title writes, and a title write
// writes nothing and answers 0, as the changer does then.
class CdWithoutRecord : public CDiscDeck {
 public:
  CdWithoutRecord(mbtest::BarRig& bar) : CDiscDeck(unit::kCdChanger, bar.app.m_pLink.get(), bar.doc.get(), bar.Unit(), nullptr) {}
  int Refresh() override { return 0; }
  int GetDiscState(int) override { return discstate::kLoaded; }
  int CanWriteTitles(int) override { return recordComplete ? 1 : 0; }
  int SetDiscTitle(int, std::string_view, int) override {
    ++writes;
    return 0;
  }
  bool recordComplete = false;
  int writes = 0;
};

// A CD changer whose disc's record lies in a database of its own, on a
// disk the test can make refuse every write.
class CdOnItsOwnDisk : public CDiscDeck {
 public:
  CdOnItsOwnDisk(mbtest::BarRig& bar, CDiscDatabase* db, int record)
      : CDiscDeck(unit::kCdChanger, bar.app.m_pLink.get(), bar.doc.get(), bar.Unit(), db), m_nRecord(record) {}
  int Refresh() override { return 0; }
  int GetDiscState(int) override { return discstate::kLoaded; }
  int CanWriteTitles(int) override { return 1; }
  int SetDiscTitle(int variant, std::string_view text, int) override {
    return std::min(GetDatabase()->SetTitle(m_nRecord, variant, text), 0);
  }

 private:
  int m_nRecord;
};

struct LabelRig {
  LabelRig(FunctionSlot source, TitleMode mode, int height = 20, const sim::Profile& profile = sim::Profile::Named("k704vt"))
      : bar(profile, TAVREL_TEST_OUT_DIR) {
    ok = bar.ok && view.Open(&bar.app, source, mode, height);
    if (!ok) return;
    md = dynamic_cast<CMdDeck*>(view.label->GetDevice());
    if (md != nullptr) {
      md->SetEditNoticeOff(1);
      ok = bar.PumpUntil([&] { return md->GetDiscState(md->GetCurrentDisc()) == discstate::kLoaded; });
      view.label->SetCurrentItem(md->GetCurrentDisc());
    }
  }
  CSourceLabel& label() { return *view.label; }
  std::string SimTitle(bool wide = false) const {
    const sim::MdDeck::State s = bar.stereo.Md(0);
    return s.disc ? (wide ? s.disc->title2 : s.disc->title) : std::string();
  }
  void Type(const std::string& text) {
    ASSERT_NE(label().GetEditBox(), nullptr);
    SetWindowText(label().GetEditBox()->GetSafeHwnd(), text);
  }
  mbtest::BarRig bar;
  LabelView view;
  CMdDeck* md = nullptr;
  bool ok = false;
};

TEST(SourceLabel, NameBoxTexts) {
  mbtest::BarRig bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR);
  ASSERT_TRUE(bar.ok);
  struct Case {
    const char* name;
    FunctionSlot source;
    int item;
    const char* text;
  };
  const Case cases[] = {
      {"five-slot CD changer", slot::kCd, 3, "CD3"},
      {"single-slot MD deck", slot::kMd, 1, "MD"},
      {"PC CD", slot::kPcCd, 1, "PCCD"},
      {"PC music files", slot::kAudioFile, 2, "AU2"},
      {"hard-disk album", slot::kHd, 7, "HD007"},
      {"hard-disk top", slot::kHd, -1, "HD"},
      {"DVD title of a disc", slot::kDvdChanger, 2005, "02"},
      {"tuner", slot::kTuner, 1, ""},
  };
  // Each name shows whole in the label font, the hard disk's five
  // characters too.
  tavtest::TextFitWatch fit;
  Bitmap surface = Bitmap::Create(300, 40);
  Dc dc;
  dc.SelectBitmap(surface);
  dc.SelectFont(Font::Create(14, FW_NORMAL, "Arial"));
  for (const Case& c : cases) {
    CSourceLabel label(&bar.app, &bar.app, c.source, nullptr, dispflag::kSourceWindow, nullptr);
    label.CSourcePart::SetCurrentItem(c.item);
    EXPECT_EQ(label.GetSourceName(), c.text) << c.name;
    label.SetRect(0, 0, 300, 40);
    label.DrawSourceName(dc);
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  CSourceLabel hd(&bar.app, &bar.app, slot::kHd, nullptr, dispflag::kSourceWindow, nullptr);
  hd.CSourcePart::SetCurrentItem(-3);
  std::string a, b;
  hd.GetTitleTexts(&a, &b);
  EXPECT_EQ(a, "PLAY LIST");
  EXPECT_EQ(b, "PLAY LIST");
}

// The music files' label shows the source's text for the record the files'
// tree has chosen, not the title of the pane's current item.
TEST(SourceLabel, TheMusicFilesTitleIsTheSourcesTextOfTheChosenRecord) {
  class NamedRecords : public panetest::FakeFiles {
   public:
    using FakeFiles::FakeFiles;
    int GetDiscText(int, std::string* out, int record) override {
      *out = "record " + std::to_string(record);
      return 0;
    }
  };
  struct Neighbours : panetest::MediaNeighbours {
    std::unique_ptr<CDiscDeck> NewAudioFileDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit,
                                                CDiscDatabase* db, HWND) override {
      return std::make_unique<NamedRecords>(link, doc, unit, db);
    }
  } n;
  mbtest::BarRig bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR);
  ASSERT_TRUE(bar.ok);
  testparts::SetNeighbours(bar.app, &n);
  ASSERT_EQ(bar.doc->CreateComponents(), 0);
  {
    CSourceLabel label(&bar.app, &bar.app, slot::kAudioFile, nullptr, dispflag::kSourceWindow, nullptr);
    ASSERT_NE(label.GetDevice(), nullptr);
    label.SetFileContext(7, 1, 2);
    label.CSourcePart::SetCurrentItem(2);
    std::string first, second;
    label.GetTitleTexts(&first, &second);
    EXPECT_EQ(first, "record 7");
    EXPECT_EQ(second, "");
  }
  testparts::SetNeighbours(bar.app, nullptr);
}

// Every source's name is drawn whole in the label's font: the names wider
// than the name's place take the margin at its left and push the title.
TEST(SourceLabel, EveryNameFitsItsBox) {
  mbtest::BarRig bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR);
  ASSERT_TRUE(bar.ok);
  struct Case {
    FunctionSlot source;
    int item;
  };
  const Case cases[] = {{slot::kCd, 3},       {slot::kMd, 1},   {slot::kPcCd, 1},         {slot::kAudioFile, 8},
                        {slot::kHd, 888},     {slot::kHd, -1},  {slot::kDvdChanger, 5},  {slot::kDvdChanger, 9005}};
  tavtest::TextFitWatch fit;
  for (const Case& c : cases) {
    LabelView view;
    // The information pane's label draws without a model behind it.
    ASSERT_TRUE(view.Open(&bar.app, c.source, listmode::kFileName, 20,
                          dispflag::kSourceWindow | dispflag::kModeInfo));
    view.label->CSourcePart::SetCurrentItem(c.item);
    view.Repaint();
    const RECT name = view.label->GetNameBox();
    EXPECT_LE(name.right - 1, view.label->GetTitleRect().left) << view.label->GetSourceName();
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

TEST(SourceLabel, BothLinesAreEditedInTurnAndWrittenAsTheirVariants) {
  LabelRig rig(slot::kMd, listmode::kTitleOverFile, 40);
  ASSERT_TRUE(rig.ok);
  LabelBoxes boxes;
  const std::string wideBefore = rig.SimTitle(true);
  CSourceLabel& label = rig.label();
  rig.view.PressTitle(true);
  ASSERT_NE(label.GetEditBox(), nullptr);
  EXPECT_EQ(label.GetEditLine(), 1);
  EXPECT_EQ(GetDlgCtrlID(label.GetEditBox()->GetSafeHwnd()), 1000);
  EXPECT_EQ(label.GetEditBox()->GetLimitText(), CSourceLabel::kLimitMd);
  EXPECT_TRUE(label.GetEditBox()->IsEditable());
  EXPECT_TRUE(label.IsHighlighted());
  rig.Type("ROAD");
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("label_twoline_edit.png")));
  label.EndTitleEdit(false, false);  // Tab: on to line 2
  ASSERT_NE(label.GetEditBox(), nullptr);
  EXPECT_EQ(label.GetEditLine(), 2);
  std::string start;
  label.GetEditText(&start, 2);
  EXPECT_EQ(label.GetEditBox()->GetText(), start);
  rig.Type("Open Road");
  label.EndTitleEdit(true, false);
  EXPECT_EQ(label.GetEditBox(), nullptr);
  // The disc's groups stay: the edits write the disc-title part of the
  // notation.
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.SimTitle() == "0;Open Road//1-3;Morning//4-5;Evening//"; }))
      << rig.SimTitle();
  // Line 1 wrote the double-byte variant (the deck's code for "ROAD").
  EXPECT_NE(rig.SimTitle(true), wideBefore);
  EXPECT_NE(rig.SimTitle(true).find("\xF8r\xF8o\xF8" "a\xF8" "d"), std::string::npos) << rig.SimTitle(true);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_GE(std::count(rig.view.codes.begin(), rig.view.codes.end(), listhint::kListChanged), 1);
  // A press in the lower 17 pixels edits line 2 directly.
  rig.view.PressTitle(false);
  EXPECT_EQ(label.GetEditLine(), 2);
  label.CancelTitleEdit();
}

// A disc title typed once the program has taken its lost link down: the
// lost link's own box tells the user (its Retry connects again), so the
// write that could not go out raises no second box, and the disc keeps its
// title.
TEST(SourceLabel, ATitleTypedOnALostLinkRaisesNoBoxOfItsOwn) {
  LabelRig rig(slot::kMd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  const std::string before = rig.SimTitle();
  CSourceLabel& label = rig.label();
  LabelBoxes boxes;
  rig.bar.app.GetLink()->Disconnect();
  rig.view.PressTitle(true);
  ASSERT_NE(label.GetEditBox(), nullptr);
  rig.Type("Open Road");
  label.EndTitleEdit(true, false);
  EXPECT_EQ(label.GetEditBox(), nullptr);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{});
  EXPECT_EQ(rig.SimTitle(), before);
}

TEST(SourceLabel, ATitleNotStoredAsTypedIsToldAsItIsCommitted) {
  LabelRig rig(slot::kMd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourceLabel& label = rig.label();
  struct Case {
    const char* name;
    std::string typed;  // UTF-8, as the keys type it
    std::vector<std::string> told;
  } cases[] = {
      {"Hebrew", "Road \xD7\xA9\xD7\x9C", {LoadString(63965)}},
      {"a combining accent composes", "Cafe\xCC\x81 Road", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LabelBoxes boxes;
    rig.view.PressTitle(true);
    ASSERT_NE(label.GetEditBox(), nullptr);
    rig.Type("");
    test::PostText(c.typed, label.GetEditBox()->GetSafeHwnd());
    test::Flush();
    label.EndTitleEdit(true, false);
    EXPECT_EQ(label.GetEditBox(), nullptr);
    EXPECT_EQ(boxes.texts, c.told);
  }
}

TEST(SourceLabel, WriteBackOffOpensAReadOnlyBoxThatWritesNothing) {
  LabelRig rig(slot::kMd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourceLabel& label = rig.label();
  const std::string before = rig.SimTitle();
  rig.bar.doc->UpdateAllViews(nullptr, 0, std::make_unique<CUpdateHint>(GetSourceFunctionCode(slot::kMd), listhint::kEditWriteFlag, 0).get());
  EXPECT_FALSE(label.GetWriteBack());
  rig.view.PressTitle(true);
  ASSERT_NE(label.GetEditBox(), nullptr);
  EXPECT_FALSE(label.GetEditBox()->IsEditable());
  EXPECT_TRUE(label.GetEditBox()->IsReadOnly());
  EXPECT_FALSE(label.IsHighlighted());
  label.EndTitleEdit(true, false);
  EXPECT_NE(label.GetEditBox(), nullptr) << "stays open until cancelled";
  label.CancelTitleEdit();
  EXPECT_EQ(label.GetEditBox(), nullptr);
  rig.bar.Settle();
  EXPECT_EQ(rig.SimTitle(), before);
}

TEST(SourceLabel, GroupModeShowsAndWritesTheDiscTitleThroughGroupZero) {
  LabelRig rig(slot::kMd, listmode::kFileName, 32, panetest::GroupedMdProfile());
  ASSERT_TRUE(rig.ok);
  CSourceLabel& label = rig.label();
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.md->GetGroupCount(0) == 3; }));
  // Outside group mode and in it, the label shows and edits the disc-title
  // part of the notation; the groups stay.
  auto editTitle = [&](const std::string& shown, const std::string& typed) {
    std::string a, b;
    label.GetTitleTexts(&a, &b);
    EXPECT_EQ(a, shown);
    rig.view.PressTitle(true);
    ASSERT_NE(label.GetEditBox(), nullptr);
    EXPECT_EQ(label.GetEditBox()->GetText(), shown);
    rig.Type(typed);
    label.EndTitleEdit(true, false);
    ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.SimTitle().rfind("0;" + typed + "//2-4;Morning//", 0) == 0; }))
        << rig.SimTitle();
  };
  editTitle("Road Songs", "Coast Road");
  label.SetGroupMode(true);
  editTitle("Coast Road", "Highway");
  // A press on the name box starts a drag of the disc; a drag over the
  // label frames it.
  const RECT name = label.GetNameBox();
  test::Click(rig.view.GetSafeHwnd(), (name.left + name.right) / 2, (name.top + name.bottom) / 2);
  test::Flush();
  EXPECT_EQ(std::count(rig.view.commands.begin(), rig.view.commands.end(), kCmdStartDrag), 1);
  EXPECT_TRUE(label.IsPressed());
  label.DrawDragFrame(name.left + 2, name.top + 2);
  EXPECT_EQ(rig.view.backDc.GetPixel(label.GetRect().left, label.GetRect().top), CSourceLabel::kDragFrameColour);
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("label_oneline_pressed.png")));
  label.RedrawNow();
  rig.view.PressTitle(true);
  EXPECT_TRUE(test::Snapshot(rig.view.GetSafeHwnd(), OutPath("label_oneline_edit.png")));
  label.CancelTitleEdit();
}

// The notes on editing disc names come before an edit of a disc that has
// groups, but not in group mode, where the title is edited apart from the
// group notation.
TEST(SourceLabel, TheNameEditNoticeIsAskedOutsideGroupModeOnly) {
  LabelRig rig(slot::kMd, listmode::kFileName, 32, panetest::GroupedMdProfile());
  ASSERT_TRUE(rig.ok);
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.md->GetGroupCount(0) == 3; }));
  rig.md->SetEditNoticeOff(0);
  int notices = 0;
  test::SetDialogHook([&](Dialog& d) {
    ++notices;
    d.EndDialog(IDCANCEL);
  });
  rig.view.PressTitle(true);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(rig.label().GetEditBox(), nullptr) << "Cancel on the notice gives the edit up";
  ASSERT_EQ(rig.md->Groups().SetGroupMode(1), 1);
  rig.label().SetGroupMode(true);
  rig.view.PressTitle(true);
  EXPECT_EQ(notices, 1);
  EXPECT_NE(rig.label().GetEditBox(), nullptr);
  rig.label().CancelTitleEdit();
  test::SetDialogHook(nullptr);
}

TEST(SourceLabel, ATitleTheDeckCannotTakeOpensNoBoxAndIsNeverReportedSaved) {
  LabelRig rig(slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourceLabel& label = rig.label();
  // The changer's own disc, its record complete, takes a title.
  rig.view.PressTitle(true);
  ASSERT_NE(label.GetEditBox(), nullptr);
  label.CancelTitleEdit();

  CdWithoutRecord cd(rig.bar);
  label.m_pDevice = &cd;
  LabelBoxes boxes;
  rig.view.PressTitle(true);
  EXPECT_EQ(label.GetEditBox(), nullptr) << "no box while the record is not complete";

  // A box opened on a complete record, whose deck stops taking titles
  // before the edit ends: nothing is written, and the edit says so.
  cd.recordComplete = true;
  rig.view.PressTitle(true);
  ASSERT_NE(label.GetEditBox(), nullptr);
  rig.Type("Harbour Lights");
  cd.recordComplete = false;
  rig.view.codes.clear();
  label.EndTitleEdit(true, false);
  EXPECT_EQ(label.GetEditBox(), nullptr);
  EXPECT_EQ(cd.writes, 0);
  EXPECT_EQ(std::count(rig.view.codes.begin(), rig.view.codes.end(), listhint::kTitleWritten), 0)
      << "never reported saved";
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"The disc information has not been loaded."});
  label.m_pDevice = nullptr;
}

// Titles the disk no longer takes (the home remounted read-only): each is
// told by one box. The first by the save notice, which names the titles
// file and why; the label's own word would only repeat it in fewer words.
// The notice tells a file once until it saves again, so the next title is
// told by the label's word.
TEST(SourceLabel, ATitleTheDiskDoesNotTakeIsToldByOneBox) {
  LabelRig rig(slot::kCd, listmode::kFileName);
  ASSERT_TRUE(rig.ok);
  CSourceLabel& label = rig.label();
  const std::string path = std::string(TAVREL_TEST_OUT_DIR) + "/label_read_only.2db";
  std::remove(path.c_str());
  dbtest::CFaultyFileSystem disk;
  CDiscDatabase db(&disk);
  ASSERT_EQ(db.Create(path, dbfmt::kFileCd), 0);
  ASSERT_EQ(db.Open(path), 0);
  DiscTextInfo info;
  info.tocKey = {1, 2, 0, 0, 0, 0};
  const int record = db.AddDisc(info);
  ASSERT_GE(record, 0);
  disk.failWriteNo = disk.writes + 1;
  disk.partial = false;
  disk.sticky = true;
  CdOnItsOwnDisk cd(rig.bar, &db, record);
  label.m_pDevice = &cd;
  LabelBoxes boxes;
  const std::string notice = LoadString(63950);
  for (const char* typed : {"Harbour Lights", "Second Try"}) {
    SCOPED_TRACE(typed);
    boxes.texts.clear();
    rig.view.PressTitle(true);
    ASSERT_NE(label.GetEditBox(), nullptr);
    rig.Type(typed);
    label.EndTitleEdit(true, false);
    PumpPending();
    ASSERT_EQ(boxes.texts.size(), 1u) << boxes.texts.back();
    if (typed[0] == 'H') EXPECT_EQ(boxes.texts[0].rfind(notice, 0), 0u) << boxes.texts[0];
    else EXPECT_EQ(boxes.texts[0], cd.GetErrorTextUtf8(dbres::kWriteFailed));
  }
  label.m_pDevice = nullptr;
  db.Close();
}

}  // namespace
