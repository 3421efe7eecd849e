#pragma once
// CCdRomDrive: the PC CD source's own view of the engine. It owns the
// CPccdDrive, opens the first usable drive and translates the engine's
// states, disc addresses and CD-TEXT languages into what the disc decks
// use: play-state codes 16-19, track numbers, seconds, CD frames and 0/-1
// results. The PC CD source calls nothing of the engine directly.
//
// User-interface thread only (the engine's play thread reports through the
// report function given at construction).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "pcaudio/pccd_play.h"

namespace pcaudio {

// Play-state codes of the drive (GetDriveState).
namespace drivestate {
inline constexpr int kStopped = 16;
inline constexpr int kPlaying = 17;
inline constexpr int kPaused = 18;
inline constexpr int kNoDisc = 19;     // tray open or no disc
inline constexpr int kReadFailed = 255;  // playback ended by unreadable sectors
}  // namespace drivestate

// The CD-TEXT language argument: kJapanese selects the Japanese block, any
// other value the English one.
inline constexpr int kCdTextJapanese = 2;
inline constexpr int kCdTextEnglish = 1;

// Message ids the wrapper shows.
inline constexpr int kMsgInaccurateDrive = 63466;

class CCdRomDrive {
 public:
  static constexpr int kLetters = 26;
  using Table = std::array<int32_t, kLetters>;
  // Shows a message (string id) with an OK button.
  using MessageFn = std::function<void(int stringId)>;

  CCdRomDrive(plat::PcmSinkFactory sinks, ReportFn report, MessageFn message);
  ~CCdRomDrive();
  CCdRomDrive(const CCdRomDrive&) = delete;
  CCdRomDrive& operator=(const CCdRomDrive&) = delete;

  // Opens the drive of the lowest letter (a drive without accurate
  // streaming after message 63466): 0, or -1 when there is none.
  int Open();
  bool IsOpened() const { return opened_; }
  void ClearOpened() { opened_ = false; }
  // First and last track of session 1, 0, then minutes, seconds and frames
  // of the disc end: 0, or -1 when any is unknown.
  int GetTocKey(uint8_t out[6]);
  // The code of the engine's state (after a disc check with `check`): 0, or
  // -1 when the engine has no state to tell.
  int GetDriveState(int* code, bool check);
  // Length of the track in whole seconds; 0 when unknown.
  int GetTrackSeconds(int track);
  // Start of the track (160 and above: the lead-out of session 1) in
  // absolute CD frames; 0 when unknown.
  int32_t GetTrackStartFrames(int track);
  int PlayTrack(int track, bool single);
  int PlayAt(int track, int minutes, int seconds, bool single, bool paused);
  // The position: track, seconds and frames inside it; 0. Outside every
  // track: the track after the last one seen, 0x7FFF seconds, 127 frames,
  // -1.
  int GetPosition(int* track, int* seconds, int* frames);
  void Stop();
  // resume 0 pauses, 1 resumes: 0 or -1.
  int Pause(int resume);
  // After a disc check: 0x8000 asks "disc present", 0x8004 "no disc".
  bool IsDiscPresentFor(int code);
  int ToggleTray();
  bool IsAudioTrack(int track);
  bool HasPreEmphasis(int track);
  bool GetCdTextDiscTitle(int language, std::string* out);
  bool GetCdTextPerformer(int language, int track, std::string* out);
  bool GetCdTextTrackTitle(int language, int track, std::string* out);
  // Fills the table with the engine address of the drive at each letter
  // (-1 none); the number of drives found.
  int ListDrives(Table* table);
  // Switches to the drive: 0, or deckres' -8010 for an address without a
  // letter.
  int SelectDrive(int32_t address);
  int32_t GetDevice() const { return engine_.GetDevice(); }
  // Letter index (0-25) of the drive in use, or -1.
  int GetCurrentDriveIndex() const;
  int ReadToc() { return engine_.ReadToc() ? 1 : 0; }
  bool IsTocPlausible();
  static bool IsStreamAccurate(int32_t address) { return CPccdDrive::IsStreamAccurate(address); }
  int SetRangeEnd(bool single) { return engine_.SetRangeEnd(single) ? 0 : -1; }
  uint32_t GetDriveMask() const { return driveMask_; }

  CPccdDrive& Engine() { return engine_; }

 private:
  static int LetterOf(int32_t address);
  static uint8_t Language(int language) { return language == kCdTextJapanese ? kLanguageJapanese : kLanguageEnglish; }

  CPccdDrive engine_;
  MessageFn message_;
  bool opened_ = false;
  uint32_t driveMask_ = 0;
  static int lastTrack_;  // the last track GetPosition saw, shared by all
};

}  // namespace pcaudio
