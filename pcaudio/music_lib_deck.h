#pragma once
// CMusicLibDeck: the PC music library, the music-file source with the
// library's values (musicdeck::kLibrary): its own database, unit address,
// reports, timers and hints, the source of the main unit's MUSIC LIBRARY
// function that the stereo's remote drives through the PC function. It adds
// cue sounds, the album times of the unit's display, and mirrors its hints
// to the PC function.
#include <functional>

#include "pcaudio/file_media_deck.h"
#include "units/update_hint.h"

class CMusicLibDeck : public CFileMediaDeck, public CMusicLibraryApi {
 public:
  // The program's side the library reaches: its cue sounds, the
  // application's library-sound option and the PC function (any may be
  // empty).
  struct Neighbours {
    std::function<void(int resource)> playSound;
    std::function<bool()> soundOption;
    std::function<CPcFunctionApi*()> pcFunction;
  };
  // Cue sounds by kind: play, pause, stop, next, previous.
  static constexpr int kCueSounds[] = {2465, 2448, 2447, 2449, 2449};
  static constexpr int kCannotPlay = 352;
  static constexpr int kCannotPause = 353;

  CMusicLibDeck(CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit, CDiscDatabase* database,
                std::unique_ptr<CPccdHost> host, MediaPlayerFactory players, Neighbours neighbours);

  int SetDiscTitle(int variant, std::string_view text, int album) override;
  int SetTrackTitle(int variant, int track, std::string_view text, int album) override;
  void SetSoundEnabled(bool on) { m_bSound = on; }
  void PlayLibrarySound(int kind);

  // --- CMusicLibraryApi -------------------------------------------------------------
  void StopPlayback(int flag) override { CFileMediaDeck::StopPlayback(flag != 0); }
  int GetCurrentAlbum() const override { return LoadedAlbum(); }

 protected:
  void PlayCue(Cue cue) override { PlayLibrarySound(static_cast<int>(cue)); }
  void AnnounceCannotPlay() override;
  void AnnounceCannotPause() override;
  std::string RegisteredTitle(const std::string& path, int track) override;
  bool TakesTagTitle(const std::string& title) override;
  void OnStatusRebuilt() override;
  void OnDiscReset() override;
  void Hint(HintCode code, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0) override;
  int DisplayTime(int mode) override;

 private:
  CPcFunctionApi* Pc() const { return m_neighbours.pcFunction ? m_neighbours.pcFunction() : nullptr; }
  int SetTitleChecked(bool track, int variant, int number, std::string_view text, int album);

  Neighbours m_neighbours;
  bool m_bSound = true;
};
