#pragma once
// The clip editor's frame and view made for a track, with or without the
// simulated stereo's CD changer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/quenday_app.h"
#include "clips/clip_win.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "tests/clips/clip_folder_fixture.h"
#include "tests/clips/rig_decks.h"
#include "tests/common/test_util.h"
#include "tests/units/changer_test_util.h"

namespace cliptest {

using namespace plat;

class ClipEditorTest : public cliptest::ClipFolderTest {
 protected:
  void SetUp() override {
    ClipFolderTest::SetUp();
    app.LoadSkinBitmaps();
    WriteProfileString(CClipWin::kRectSection, CClipWin::kRectEntry, nullptr);
  }
  void TearDown() override {
    if (win != nullptr && win->IsWindow()) win->DestroyWindow();
    // The frame and its view are deleted on a later pump turn, and the
    // view hands its clip number to the disc database as it goes: both
    // must be gone before the stereo rig and its database are.
    test::Flush();
    ClipFolderTest::TearDown();
  }
  // Makes the frame and its view for a track, shown.
  CClipView& Open(CClipDeckSource* decks, FunctionSlot sourceType, int discKey, int track, int disc) {
    env = ClipEditorEnv{m_folder, decks};
    win = new CClipWin(&app, env);
    EXPECT_TRUE(win->CreateEx(0, "Clip Window", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr));
    EXPECT_EQ(win->CreateEditorView(sourceType, discKey, track, disc, 1), 1);
    return *win->View();
  }
  ClipRecord Record(CClipView& view) {
    ClipRecord r;
    view.ClipDb()->CopyRecord(view.ClipRecordNo(), &r);
    return r;
  }
  bool Exists(const char* name) { return std::filesystem::exists(m_folder + name); }

  tavtest::FastClock fast;
  CQuendayApp app;
  ClipEditorEnv env;
  CClipWin* win = nullptr;
};

// The same with the stereo's CD changer loaded.
class ClipEditorCdTest : public ClipEditorTest {
 protected:
  void SetUp() override {
    ClipEditorTest::SetUp();
    ASSERT_TRUE(r.Start(*sim::Profile::Find("k704vt")));
    cd = &r.MakeCd();
    ASSERT_EQ(cd->Load(), 0);
    r.Settle();
    decks = std::make_unique<RigDecks>(cd, SourceId::kCdChanger, &r.db);
    discKey = cd->GetSlotRecord(1);
  }

  changertest::ChangerRig r;
  CCdDeck* cd = nullptr;
  std::unique_ptr<RigDecks> decks;
  int discKey = -1;
};

}  // namespace cliptest
