/*
 * Specialises the music-file deck for the library: the base deck does the playing and storing, and
 * the overrides here add what the PC function has to hear or decide. The PC function is looked up
 * afresh in each method, and where there is none, mirroring, messages and sounds drop out while
 * hints and titles still reach the base deck. Titles pass through its text check before they are
 * stored.
 */
#include "pcaudio/music_lib_deck.h"

#include <cstdio>

#include "units/deck_overrides.h"
#include "units/update_hint.h"

// The deck declares every operation that its column of the override table
// makes its own.
static_assert(deckop::FirstMissing<CMusicLibDeck>(deckop::kLibrary) == deckop::Op::kCount);

using namespace musicdeck;

namespace {
constexpr int kLibraryFunction = 20;
}

CMusicLibDeck::CMusicLibDeck(CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
                             CDiscDatabase* database, std::unique_ptr<CPccdHost> host, MediaPlayerFactory players,
                             Neighbours neighbours)
    : CFileMediaDeck(musicdeck::kLibrary, link, document, mainUnit, database, std::move(host), std::move(players)),
      m_neighbours(std::move(neighbours)) {}

// `kind` indexes the five entries of kCueSounds, hence the 0 to 4 range check. A cue needs the
// deck's own switch, the application's option and a PC function that is on; an unset option counts
// as off.
void CMusicLibDeck::PlayLibrarySound(int kind) {
  CPcFunctionApi* pc = Pc();
  if (pc == nullptr || !m_bSound || kind < 0 || kind > 4) return;
  if (!m_neighbours.soundOption || !m_neighbours.soundOption() || pc->IsOn() == 0) return;
  if (m_neighbours.playSound) m_neighbours.playSound(kCueSounds[kind]);
}

void CMusicLibDeck::AnnounceCannotPlay() {
  if (CPcFunctionApi* pc = Pc()) pc->ShowMessage(kLibraryFunction, kCannotPlay, 2, 1);
}

void CMusicLibDeck::AnnounceCannotPause() {
  if (CPcFunctionApi* pc = Pc()) pc->ShowMessage(kLibraryFunction, kCannotPause, 2, 1);
}

// A file whose name (not its folder's) holds double-byte text is titled by
// its number, which the unit's display can show.
std::string CMusicLibDeck::RegisteredTitle(const std::string& path, int track) {
  // An empty result means no substitute title. Track 7 gives "Tr  7:", the number padded to three
  // places.
  CPcFunctionApi* pc = Pc();
  if (pc == nullptr || pc->IsSingleByteText(musicfile::FileNameOf(path)) != 0) return {};
  char text[16];
  std::snprintf(text, sizeof text, "Tr%3d:", track);
  return text;
}

// With no PC function to judge the text, the tag's title is accepted.
bool CMusicLibDeck::TakesTagTitle(const std::string& title) {
  CPcFunctionApi* pc = Pc();
  return pc == nullptr || pc->IsSingleByteText(title) != 0;
}

void CMusicLibDeck::OnStatusRebuilt() {
  if (CPcFunctionApi* pc = Pc()) pc->ShowTrackInfo(kLibraryFunction, GetCurrentTrack(), 0);
}

void CMusicLibDeck::OnDiscReset() {
  if (CPcFunctionApi* pc = Pc()) pc->ShowTrackInfo(kLibraryFunction, 0, 0);
}

void CMusicLibDeck::Hint(HintCode code, int v1, int v2, int v3, int v4) {
  if (CPcFunctionApi* pc = Pc()) {
    switch (code) {
      case pchint::kPlayState: pc->ReportSourceState(kLibraryFunction, PlayStateFromByte(v1)); break;
      // Minutes and seconds arrive apart and are joined: v3 = 3 and v4 = 25 give 205.
      case pchint::kTime: pc->ShowTime(kLibraryFunction, v1, v3 * 60 + v4, GetCurrentTrack(), 0); break;
      case pchint::kTrack:
        pc->ShowTime(kLibraryFunction, TimeMode(), ElapsedSeconds(), v2, 0);
        pc->ShowTrackInfo(kLibraryFunction, v2, 0);
        break;
      default: break;
    }
  }
  // Runs for every code, with or without a PC function, so mirroring never replaces the base
  // deck's own hint.
  CFileMediaDeck::Hint(code, v1, v2, v3, v4);
}

// Modes 4 and 5 are album times, remaining and elapsed; the rest go to the base deck. In a 620 s
// album, 30 s into track 2 after a 200 s first track, mode 4 gives 620 - 30 - 200 = 390 and mode 5
// gives 230. Negative track lengths count as 0, and -1 stands for no time to show: stopped, or at
// the table's limit.
int CMusicLibDeck::DisplayTime(int mode) {
  if (mode != 4 && mode != 5) return CFileMediaDeck::DisplayTime(mode);
  if (CurrentPlayState() == PlayState::kStop) return -1;
  const int track = GetCurrentTrack();
  if (track == 0) return 0;
  int before = 0;
  for (int t = 1; t < track; ++t) before += std::max(GetTrackTime(LoadedAlbum(), t), 0);
  const int seconds = mode == 4 ? AlbumSeconds(LoadedAlbum()) - ElapsedSeconds() - before : before + ElapsedSeconds();
  return seconds >= Table().timeLimit ? -1 : seconds;
}

// Double-byte text is refused before anything is stored; other text is stored as MakeDisplayText
// leaves it.
int CMusicLibDeck::SetTitleChecked(bool track, int variant, int number, std::string_view text, int album) {
  CPcFunctionApi* pc = Pc();
  std::string shown(text);
  if (pc != nullptr) {
    if (pc->IsSingleByteText(shown) == 0) return deckres::kDoubleByteText;
    pc->MakeDisplayText(&shown, std::string(text));
  }
  // The calls name the base class because the virtual setters lead back here and would recurse
  // without end.
  return track ? CFileMediaDeck::SetTrackTitle(variant, number, shown, album)
               : CFileMediaDeck::SetDiscTitle(variant, shown, album);
}

int CMusicLibDeck::SetDiscTitle(int variant, std::string_view text, int album) {
  return SetTitleChecked(false, variant, 0, text, album);
}

int CMusicLibDeck::SetTrackTitle(int variant, int track, std::string_view text, int album) {
  return SetTitleChecked(true, variant, track, text, album);
}
