#pragma once
// CCdDeck: the model of the stereo's five-disc CD changer (0x90; its reports
// arrive from 0x98). It keeps the changer's status, the TOC entry of every
// slot and the presence bits of its table, turns the changer's reports into
// slot states and CUpdateHint broadcasts (category 1, the CD window; 20,
// every window), reads a newly seen disc and its English texts into the CD
// database ("cd.2db"), and prepares and applies the disc's CD-information
// lookups. The document creates it when the main unit reports a CD changer.
//
// Hints of category 1: 1 play state, 2/3/4 play modes 2/1/0, 5 time (mode,
// 0, minutes, seconds), 6 disc about to change, 7 disc states, 8 playing
// track (disc, track), 14 tray open on the current disc, 18 disc
// information changed, 21 texts or slots changed. Category 20: 28 play
// mode other than Continue (-8042, 1), 29 record written, 30 long
// operation (1 start, 0 end).
//
// User-interface thread only.
#include <cstdint>
#include <string_view>

#include "units/changer_deck.h"

class CCdDeck : public CChangerDeck {
 public:
  CCdDeck(int unitAddress, CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
          CDiscDatabase* database);
  ~CCdDeck() override;

  // Installs the report filters, reads the changer's information, status
  // and table, waits for it to settle and loads every slot: 0, the failure
  // of the information or status request, or -10005.
  int Load() override;
  // The changer's reports (0x98xx); true when the report is this unit's.
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param) override;

  int Play() override;
  // Switches the main unit to CD first when needed.
  int PlayDisc(int disc, int track) override;
  int Eject(int disc) override;
  // Kind 0: the disc's total seconds; 3 elapsed and 4 remaining seconds of
  // the playing track; -1 otherwise.
  int GetDiscTime(int disc, int kind) override;
  // A first-variant text with a double-byte character gives -8009.
  int SetDiscArtist(int variant, std::string_view text, int disc) override;
  int SetDiscTitle(int variant, std::string_view text, int disc) override;
  int SetTrackTitle(int variant, int track, std::string_view text, int disc) override;
  int SetTrackArtist(int variant, int track, std::string_view text, int disc) override;
  // The last track number of the disc's TOC (not last - first + 1).
  int GetTrackCount(int disc) override;
  bool ReadUnloadedDisc(int disc) override;
  // Reads the current disc into the database again, keeping the user's
  // second artist, URL, genre and clip links.
  void Reload() override;
  PlayState CurrentPlayState() override { return PlayStateFromByte(m_status.type); }
  int IsDiscPresent(int disc) override;
  // Asks the changer for its time in that mode and takes the answer as a
  // time report.
  int SetTimeMode(int mode) override;
  int HasDiscText(int disc) override;
  // 1 while the disc is loaded and its record complete: its titles can be
  // written into the database.
  int CanWriteTitles(int disc) override;

  // A status block of the changer (10 bytes as sent); the recording job
  // hands its blocks here too.
  void OnStatus(const std::uint8_t* bytes);

 protected:
  int ReadDiscIntoDb() override { return ReadCdIntoDb(); }
  void TextPlan(const TocEntry& entry, TextSource* discTexts, TextSource* trackTexts) const override;

 private:
  void OnStop();
  void ReloadCurrentDisc();
  int FirstTrackToPlay(int disc);
};
