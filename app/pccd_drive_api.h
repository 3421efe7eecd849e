#pragma once
// What the application core uses of the PC CD deck (CPccdDeck) besides its
// CDiscDeck operations: the CD-ROM drives it can read and which one it
// reads now. The PC-audio subsystem's deck derives from CDiscDeck and from
// this interface; the option dialog finds it with dynamic_cast on the
// document's PC CD model.
//
// User-interface thread only.
#include <string>

class CPccdDriveApi {
 public:
  static constexpr int kLetters = 26;  // one table entry per drive letter A to Z

  virtual ~CPccdDriveApi() = default;
  // Fills table[0..25] with the engine's number of the CD-ROM drive at that
  // letter, or -1 where the letter is no CD-ROM drive; returns the number of
  // drives found.
  virtual int GetDriveList(int* table) = 0;
  // The letter index (0 = A) of the drive in use; outside 0 to 25 when
  // none is known.
  virtual int GetCurrentDrive() = 0;
  // The drive (engine number) can be used for digital playback.
  virtual bool IsDriveAvailable(int drive) = 0;
  // Stops the player and switches the engine to the drive; 0 on success.
  virtual int SelectDrive(int drive) = 0;
  // The name the option dialog shows for a drive (engine number), e.g.
  // "CD-ROM(sr0)"; empty: the dialog names it by its letter.
  virtual std::string GetDriveName(int /*drive*/) { return {}; }
  // Whether the option dialog offers CD-information settings for the
  // deck's track start positions: no deck of this system does (the PC CD
  // stores its offsets from the TOC for its own lookups all the same).
  virtual bool CanReadTrackOffsets() const { return false; }
  // 1 when a track (from 1) of the loaded disc holds data, not audio.
  virtual int IsDataTrack(int /*track*/) const { return 0; }
};
