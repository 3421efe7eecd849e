#pragma once
// CDvdDeck: the model of the five-disc DVD changer (0x40; its reports arrive
// from 0x48). Slots with audio or video CDs work as in the CD changer and
// are kept in the CD database. A DVD video disc (disc kind 3) has titles
// instead of tracks and chapters in each title; it has no database record:
// its title comes from the unit, its titles and chapters get numbered
// names. The model adds per slot the disc kind, per title of the current
// disc its time and chapter count (read on demand), the flag words of the
// chapters of one title, the current chapter, the time modes that may be
// chosen, and a check that a requested title or chapter was reached.
//
// Disc arguments may name a title: a value v from 1000 up is title v / 1000
// of disc v % 1000; below 1000 it is a disc (0 = current). With a title,
// the track argument of the title and flag operations is a chapter.
//
// Hints of category 2 (the DVD window) as the CD changer's category 1, plus
// 8 (disc + 1000 x title, chapter) playing chapter, 9 title times read and
// 42 disc kind (disc, kind, previous kind); category 20 as the CD changer's
// with (28, -8042, 2).
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "units/changer_deck.h"

// DiscKind of a slot.
namespace dvdkind {
inline constexpr int kNoDisc = 0;
inline constexpr int kCd = 1;
inline constexpr int kCd2 = 2;  // a CD-like disc with its own fixed time mode
inline constexpr int kVideo = 3;
// 16 to 18: further discs handled like CDs (read into the CD database).
inline constexpr int kCdLikeFirst = 16;
inline constexpr int kCdLikeLast = 18;
inline constexpr int kUnknown = 255;  // not loaded or not known
}  // namespace dvdkind

class CDvdDeck : public CChangerDeck {
 public:
  static constexpr int kTitleStep = 1000;
  // The disc and the title an item names (an item below kTitleStep names
  // the disc alone: title 0).
  static constexpr int DiscPart(int item) { return item % kTitleStep; }
  static constexpr int TitlePart(int item) { return item / kTitleStep; }
  static constexpr int kMaxTitles = 99;
  // Title times: seconds, or these.
  static constexpr int kTimeUnknown = -1;
  static constexpr int kTimeFailedOnce = -2;
  static constexpr int kTimeGiveUp = -3;
  // The position check's messages (string ids).
  static constexpr int kMsgPlayFailed = 63426;   // "Specified track playback failed."
  static constexpr int kMsgPauseFailed = 63427;  // "Specified track pause failed."
  static constexpr int kFixedTimeMode = 6;

  // Shows a message of the string table by id with an OK button (the
  // application's one message box); returns the button.
  using MessageBoxFn = std::function<int(int stringId)>;

  // The database of discs other than DVD video (the CD database) and the
  // one of DVD video discs (the document passes none).
  CDvdDeck(int unitAddress, CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
           CDiscDatabase* cdDatabase, CDiscDatabase* videoDatabase);
  ~CDvdDeck() override;

  // -10001 while the main unit's function is TUNER; else as the CD changer.
  int Load() override;
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param) override;

  int Play() override;
  int PlayDisc(int disc, int track) override;
  int Eject(int disc) override;
  int GetDiscState(int disc) override;
  int GetTrackTimeAndMode(int disc, int track, int* mode) override;
  int GetTrackTime(int disc, int track) override;
  int GetDiscTime(int disc, int kind) override;
  void GetDiscTitle(int variant, std::string* out, int disc) override;
  void GetDiscArtist(int variant, std::string* out, int disc) override;
  void GetTrackTitle(int variant, int track, std::string* out, int disc) override;
  int SetDiscTitle(int variant, std::string_view text, int disc) override;
  int SetTrackTitle(int variant, int track, std::string_view text, int disc) override;
  int SetDiscArtist(int variant, std::string_view text, int disc) override;
  // The track artist getter and setter of the base, in the database of the
  // disc's kind.
  void GetTrackArtist(int variant, int track, std::string* out, int disc) override;
  int SetTrackArtist(int variant, int track, std::string_view text, int disc) override;
  int GetTrackCount(int disc) override;
  int GetTrackFlags(int track, int disc) override;
  void SetTrackFlags(int track, int flags, int disc) override;
  void Reload() override;
  // The status's state byte; the search states 32 and 33 read as 32, 34 and
  // 35 as 33.
  PlayState CurrentPlayState() override;
  int IsDiscPresent(int disc) override;
  int SetTimeMode(int mode) override;
  int HasDiscText(int disc) override;
  int SetJacketFile(std::string_view sourcePath, int disc) override;
  int SetJacketFile2(std::string_view sourcePath, int disc) override;
  int ClearJacketFiles(int disc) override;
  void GetJacketPath(std::string* out, int disc) override;
  void GetJacketPath2(std::string* out, int disc) override;
  void GetUrl(std::string* out, int disc) override;
  int GetDiscRecord(int disc, int flag) override;

  // --- Operations of the DVD changer ---------------------------------------------
  int GetDiscKind(int disc);
  // The chapter of the status while the current disc is known, else 0.
  int GetCurrentChapter();
  bool IsTimeModeAvailable(int mode);
  // A kind-2 disc whose play-mode byte has bit 6: the time mode is 6.
  bool HasFixedTimeMode();
  // The same test as the easy bar asks it: non-zero while the current
  // disc's track has no time to show (its scenes are timed instead).
  int HasNoTrackTime() { return HasFixedTimeMode() ? 1 : 0; }
  void SelectDatabase(int kind);
  // The chapter count of a title of the current disc (asked of the unit
  // once); 0 for other discs or when unknown.
  int GetTitleChapterCount(int disc, int title);
  void GetChapterTitle(int variant, std::string* out, int disc, int title, int chapter);
  int SetChapterTitle(int variant, int disc, int title, int chapter, std::string_view text);
  // 0x1000 unless the chapter belongs to the current DVD video disc.
  int GetChapterFlags(int disc, int title, int chapter);
  void SetChapterFlags(int flags, int disc, int title, int chapter);
  // Remembers the disc's kind and tells the windows (hint 42): 1 when it
  // changed, else 0.
  int SetDiscKind(int kind, int disc);

  // A status block (10 bytes as sent); the recording job hands its blocks
  // here too.
  void OnStatus(const std::uint8_t* bytes);
  int FindDiscRecord(int disc);

  void SetMessageBox(MessageBoxFn fn) { m_messageBox = std::move(fn); }
  // The position check: countdown (0 off), 0 play / 1 pause, disc, title,
  // chapter.
  std::array<int, 5> GetPositionCheck() const {
    return {m_nCheckCount, m_nCheckOp, m_nCheckDisc, m_nCheckTitle, m_nCheckChapter};
  }
  // Title n (1 to 99) of the current disc: seconds or a kTime code; chapter
  // count (0 unknown, -1 none).
  int GetTitleTimeEntry(int title) const;
  int GetChapterCountEntry(int title) const;

 protected:
  int ReadDiscIntoDb() override;
  void TextPlan(const TocEntry& entry, TextSource* discTexts, TextSource* trackTexts) const override;
  void OnSlotEmptied(int disc) override;
  // The first selected chapter's disc and title (its track) in select mode.
  bool SelectedChapterToPause(int* disc, int* track) override;
  int DiscOfPosition(int position) const override { return DiscPart(position); }
  // The database of the disc's kind first; a title's chapter (a position
  // past kTitleStep) is paused through the title request, a video disc's
  // pause at a track is checked.
  int PauseOnDisc(int position, int disc, int track) override;

 private:
  // The kind of a disc (title part dropped, 0 = current) with the database
  // for it selected.
  int KindAndDatabase(int disc);
  // Title times and chapter counts unknown again (the tray opened); with
  // the chapter flags too (a load, another current disc).
  void ResetTitleTimes();
  void ResetTitleData();
  bool IsStopped();
  void OnStop();
  void OnTimeReport(const std::uint8_t* bytes, bool full);
  void ReloadCurrentDisc();
  void MarkChapters(int prevDisc, int prevTitle, int prevChapter);
  void ArmCheck(int op, int disc, int title, int chapter);
  void Disarm() { m_nCheckCount = m_nCheckOp = m_nCheckDisc = m_nCheckTitle = m_nCheckChapter = 0; }
  void ShowCheckFailure();
  int ReadTitleTime(int disc, int title);
  void RescanSlots();
  int FirstSelectedChapter();

  std::array<std::string, kSlots> m_discTitles;
  std::array<std::string, kSlots> m_discTitles2;
  CDiscDatabase* m_pCdDatabase;
  CDiscDatabase* m_pVideoDatabase;
  std::vector<std::uint16_t> m_chapterFlags;
  int m_nChapterFlagsKey = -1;
  int m_nCurrentChapter = 0;
  std::array<int, kMaxTitles + 1> m_titleTimes{};
  std::array<int, kMaxTitles + 1> m_chapterCounts{};
  int m_nCheckCount = 0;
  int m_nCheckOp = 0;
  int m_nCheckDisc = 0;
  int m_nCheckTitle = 0;
  int m_nCheckChapter = 0;
  std::array<int, kSlots> m_discKinds{};
  MessageBoxFn m_messageBox;
};
