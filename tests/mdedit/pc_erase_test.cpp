// The erase dialog over the PC-side sources: the music files and the music
// library (their real models on the document's vrmedia.2db and
// pcmusic.2db), the selected tracks, albums and folders by the source
// lists' item list, and a whole album; and the registry's erase service the
// source lists open it through.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/api/pc_sources.h"
#include "app/part_registry.h"
#include "discdb/disc_database.h"
#include "mdedit/erase_dlg.h"
#include "panes/list_services.h"
#include "pcaudio/music_lib_deck.h"
#include "platform/ui/resources.h"
#include "tests/mdedit/mdedit_rig.h"

using plat::IDCANCEL;
using plat::IDOK;

namespace mdedittest {
namespace {

// Every music file opens and lasts three seconds.
class AnyFilePlayer : public CMediaPlayer {
 public:
  int Open(const std::string&) override { return 0; }
  int GetEnd() override { return 3000; }
  int GetPosition() override { return 0; }
  int GetMode() override { return kModeStopped; }
  int Play() override { return 0; }
  int PlayFrom(int) override { return 0; }
  int Seek(int) override { return 0; }
  int Pause() override { return 0; }
  int Resume() override { return 0; }
  int Stop() override { return 0; }
  void Close() override {}
};

class QuietHost : public CPccdHost {
 public:
  void StartTimer(unsigned, unsigned) override {}
  void StopTimer(unsigned) override {}
  void PostReport(std::uint32_t, std::uint32_t) override {}
  void ShowMessage(int) override {}
};

MediaPlayerFactory Players() {
  return [] { return std::make_unique<AnyFilePlayer>(); };
}

// The stereo with the program's real music-file and music-library models.
class PcFactory : public HdFactory {
 public:
  std::unique_ptr<CDiscDeck> NewAudioFileDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit,
                                              CDiscDatabase* db, plat::HWND) override {
    return std::make_unique<CFileMediaDeck>(musicdeck::kFiles, link, doc, unit, db, std::make_unique<QuietHost>(),
                                            Players());
  }
  std::unique_ptr<CDiscDeck> NewMusicLibDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit,
                                             CDiscDatabase* db, plat::HWND) override {
    return std::make_unique<CMusicLibDeck>(link, doc, unit, db, std::make_unique<QuietHost>(), Players(),
                                           CMusicLibDeck::Neighbours{});
  }
};

class PcErase : public EditRig {
 public:
  void SetUp() override {
    static PcFactory pc;
    hd.made = nullptr;
    c = std::make_unique<dlgtest::Connected>("k704vt", &pc);
    ASSERT_TRUE(c->ok);
    test::SetMessageBoxHook([this](const std::string& text, const std::string&, plat::UINT) {
      boxes.push_back(text);
      return boxAnswer;
    });
  }
  // A new album of three registered files on the deck, and its record.
  int AlbumOfThree(CDiscDeck* deck, int under = -1) {
    auto* files = dynamic_cast<CFileRegisterApi*>(deck);
    EXPECT_NE(files, nullptr);
    if (files == nullptr) return -1;
    const int album = files->CreateFileAlbum(under);
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
      const std::string path = app().m_strDbPath + std::to_string(album) + name;
      std::ofstream(path, std::ios::binary) << "RIFF";
      EXPECT_EQ(files->RegisterMusicFile(path, album), 0) << name;
    }
    return album;
  }
  static std::vector<int> TopRecords(CDiscDatabase& db) {
    std::vector<int> out;
    for (int r = db.GetLink(0, 1); r >= 0; r = db.GetLink(r, 4)) out.push_back(r);
    return out;
  }
  std::string Title(CDiscDeck* deck, int album, int track) {
    std::string text;
    deck->GetTrackTitle(kTextSecond, track, &text, album);
    return text;
  }
};

TEST_F(PcErase, SelectedTracksAlbumsAndWholeAlbumsLeaveTheirDatabases) {
  struct Case {
    const char* name;
    int code;                // the source
    CQuendayDoc::DbKind db;  // its database
    bool shown;              // the album shows in the track list, its track 2 selected
    bool asItems;            // the album itself in the lists' item list
    bool eraseAll;
    int kind;
    int text;
    int result;
    int tracksLeft;          // in the album afterwards (-1: the album is gone)
  };
  const Case cases[] = {
      {"music files: a selected track", editcode::kPcFile, CQuendayDoc::kDbAudioFiles, true, false, false,
       CEraseDlg::kSelected, 61206, IDOK, 2},
      // Erase-all takes the album's tracks, not its record.
      {"music files: an album from the list, all", editcode::kPcFile, CQuendayDoc::kDbAudioFiles, false, true, true,
       CEraseDlg::kWhole, 63179, IDOK, 0},
      {"music files: the whole album", editcode::kPcFile, CQuendayDoc::kDbAudioFiles, false, false, true,
       CEraseDlg::kWhole, 63178, IDOK, 0},
      {"music library: a selected track", editcode::kMusicLibrary, CQuendayDoc::kDbMusicLibrary, true, false, false,
       CEraseDlg::kSelected, 61206, IDOK, 2},
      {"music library: an album from the list", editcode::kMusicLibrary, CQuendayDoc::kDbMusicLibrary, false, true,
       false, CEraseDlg::kSelected, 61206, IDOK, -1},
      // The model keeps a shown album: its message, and the dialog cancels.
      {"music library: the shown album refused", editcode::kMusicLibrary, CQuendayDoc::kDbMusicLibrary, true, true,
       false, CEraseDlg::kSelected, 61206, IDCANCEL, 3},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    boxes.clear();
    CDiscDeck* deck = cs.code == editcode::kPcFile ? c->doc->GetAudioFiles() : c->doc->GetMusicLibrary();
    ASSERT_NE(deck, nullptr);
    CDiscDatabase* db = c->doc->GetDatabase(cs.db);
    ASSERT_NE(db, nullptr);
    const int album = AlbumOfThree(deck);
    ASSERT_GE(album, 0);
    ASSERT_EQ(db->GetTrackCount(album), 3);
    if (cs.shown) {
      dynamic_cast<CFileMediaDeck&>(*deck).SelectAlbum(album, 1);
      deck->SetTrackFlags(2, deck->GetTrackFlags(2, album) | trackflag::kSelected, album);
    }
    const int items[] = {album, 0};
    CEraseDlg dlg(&app(), cs.code, nullptr, cs.asItems ? items : nullptr, true, album);
    dlg.SetEraseAll(cs.eraseAll);
    const int code = Run<CEraseDlg>(dlg, [&](CEraseDlg& d) {
      EXPECT_TRUE(d.IsPcSide());
      EXPECT_EQ(d.GetKind(), cs.kind);
      EXPECT_EQ(d.GetText(), plat::LoadString(cs.text));
      if (cs.asItems && cs.eraseAll) {
        EXPECT_TRUE(Shot(d, "erase_dialog_pc_album.png"));
      }
      Ok(d);
    });
    EXPECT_EQ(code, cs.result);
    EXPECT_EQ(boxes.empty(), cs.result == IDOK);
    const std::vector<int> top = TopRecords(*db);
    EXPECT_EQ(std::find(top.begin(), top.end(), album) != top.end(), cs.tracksLeft >= 0);
    if (cs.tracksLeft >= 0) {
      EXPECT_EQ(db->GetTrackCount(album), cs.tracksLeft);
    }
    if (cs.tracksLeft == 2) {
      EXPECT_NE(Title(deck, album, 2).find("c.wav"), std::string::npos);
    }
    if (cs.shown) dynamic_cast<CFileMediaDeck&>(*deck).SelectAlbum(0, 1);
  }
}

// The source lists find the dialog in the registry; the disc library's
// question is the confirmation only and touches nothing.
TEST_F(PcErase, TheListsOpenItThroughTheRegistry) {
  CPartRegistry registry;
  registry.SetHost(&app());
  RegisterMdEditParts(registry);
  std::unique_ptr<CEraseDialogApi> service = registry.Make<CEraseDialogApi>(PartContext{});
  ASSERT_NE(service, nullptr);
  int kind = -1;
  test::SetDialogHook([&](plat::Dialog& d) {
    if (auto* erase = dynamic_cast<CEraseDlg*>(&d)) {
      kind = erase->GetKind();
      Ok(*erase);
    } else {
      d.EndDialog(plat::IDCANCEL);
    }
  });
  EXPECT_EQ(service->Run(editcode::kConfirmOnly, {}, 1, 0), IDOK);
  test::SetDialogHook(nullptr);
  EXPECT_EQ(kind, CEraseDlg::kSelectedData);
}

}  // namespace
}  // namespace mdedittest
