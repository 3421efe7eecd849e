// Compiled on its own by the tests units.DeckOverrides.* (CMakeLists.txt):
// a deck that declares every operation of the interface, less those that
// DROP_TIME_MODE and DROP_TRACK_ARTIST leave out, checked as each deck class
// checks itself against the override table, in the column COLUMN. It builds
// only when the column names no operation the deck lacks.
#include "units/deck_overrides.h"

#ifndef COLUMN
// The name is pasted after deckop:: in the assertion below, so a build that sets COLUMN has to
// give a bare name from that namespace. A definition from the command line wins over this default.
#define COLUMN kHd
#endif

// The operations are declared and have no bodies here, because the check runs entirely at compile
// time and needs no object. Creating a Deck would call for definitions at link time. The override
// on each line ties it to a virtual function of CDiscDeck, so a signature changed there stops this
// build until the line here follows.
class Deck : public CDiscDeck {
 public:
  // The const is part of the signature: without it the line would override nothing and be
  // rejected.
  void GetErrorText(int code, std::string* out) const override;
  int Load() override;
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param) override;
  int Stop() override;
  int Play() override;
  int PlayDisc(int disc, int track) override;
  int PlayTracks(int disc, int track1, int track2, int track3) override;
  int Pause() override;
  int PauseAt(int disc, int track) override;
  int PauseTracks(int disc, int track1, int track2, int track3) override;
  int Next() override;
  int Previous() override;
  int FastForward() override;
  int FastReverse() override;
  int EndSearch() override;
  int Record() override;
  int Eject(int disc) override;
  int SendC0Sequence() override;
  void ClearSourceFlag() override;
  void SetSourceFlag() override;
  void StopForModeReset() override;
  int GetDiscState(int disc) override;
  int GetTrackTimeAndMode(int disc, int track, int* mode) override;
  int GetTrackTime(int disc, int track) override;
  int GetDiscTime(int disc, int kind) override;
  void GetDiscTitle(int variant, std::string* out, int disc) override;
  void GetDiscArtist(int variant, std::string* out, int disc) override;
  void GetTrackTitle(int variant, int track, std::string* out, int disc) override;
  void GetTrackArtist(int variant, int track, std::string* out, int disc) override;
  int SetDiscArtist(int variant, std::string_view text, int disc) override;
  int SetDiscTitle(int variant, std::string_view text, int disc) override;
  int SetTrackTitle(int variant, int track, std::string_view text, int disc) override;
#ifndef DROP_TRACK_ARTIST
  // Leaving this out still compiles as a class, since the name is then found in CDiscDeck; only
  // the assertion at the end can notice the gap.
  int SetTrackArtist(int variant, int track, std::string_view text, int disc) override;
#endif
  int GetTrackCount(int disc) override;
  int GetCurrentDisc() override;
  int GetCurrentTrack() override;
  int GetDiscSlotCount() override;
  int GetTrackFlags(int track, int disc) override;
  void SetTrackFlags(int track, int flags, int disc) override;
  int GetSelectedTracks(std::vector<int>* out, int disc) override;
  int GetElapsedSeconds() override;
  void Reload() override;
  PlayState CurrentPlayState() override;
  int GetPlayMode2() override;
  int GetPlayMode1() override;
  int GetPlayMode0() override;
  int IsDiscPresent(int disc) override;
  int SetTimeMode(int mode) override;
#ifndef DROP_TIME_MODE
  // SetTimeMode stays declared when this one is dropped, so DROP_TIME_MODE takes away a single
  // operation and not the pair.
  int GetTimeMode() override;
#endif
  int GetDisplaySeconds() override;
  int SetPlayMode(int kind, int value) override;
  int HasDiscText(int disc) override;
  int SetSelectMode(int flag) override;
  int SetSelectModeBit(int bits, int on) override;
  int SetJacketFile(std::string_view sourcePath, int disc) override;
  int SetJacketFile2(std::string_view sourcePath, int disc) override;
  int ClearJacketFiles(int disc) override;
  void GetJacketPath(std::string* out, int disc) override;
  void GetJacketPath2(std::string* out, int disc) override;
  int GetDiscRecord(int disc, int flag) override;
  void GetUrl(std::string* out, int disc) override;
  void GetLiveDiscTitles(int disc, std::string* first, std::string* second) override;
  int HasDubCapability() override;
  void SetCursorTrack(int track, int on, int disc) override;
  void MarkTracks(int track, int on, int disc) override;
  int FindTrackRecord(int disc, int track) override;
};

// Op::kCount is the result that stands for nothing lacking; another value stops the build with the
// message. With DROP_TIME_MODE, a column that names GetTimeMode fails here, while one that does
// not name it still builds. The assertion follows the class because Deck has to be complete before
// its members can be examined.
static_assert(deckop::FirstMissing<Deck>(deckop::COLUMN) == deckop::Op::kCount,
              "the deck lacks an operation that its column names");
