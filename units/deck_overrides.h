#pragma once
// Which deck classes replace each operation of CDiscDeck: one row per
// operation of the interface, in its order (the destructor aside), one cell
// per deck class. A cell kOwn says that the deck does something of its own:
// its class must declare the operation (itself or through a deck base of its
// own, as the CD changer through CChangerDeck). Each deck class checks
// itself against its column where it is defined:
//
//   static_assert(deckop::FirstMissing<CHdDeck>(deckop::kHd) == deckop::Op::kCount);
//
// so a class that loses an operation its column names does not build (the
// compiler prints the number of the first missing operation). A cell kBase
// says that what the deck does there is what the base does for it, so it
// needs no operation of its own; the note beside the row says why. Cells
// kNone are operations that are not the deck's; a deck may still replace
// one for a reason of its own (the MD deck's error texts, for one).
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "units/disc_deck.h"

namespace deckop {

// The deck classes: the CD changer, the DVD changer, the MD decks, the PC
// CD drive, the PC music files, the music library, the web radio, the
// hard-disk unit.
enum Deck : std::size_t { kCd, kDvd, kMd, kPcCd, kFiles, kLibrary, kWebRadio, kHd, kDeckCount };

enum class Cell : std::uint8_t { kNone, kOwn, kBase };

enum class Op {
  kGetErrorText, kLoad, kOnDeviceEvent, kStop, kPlay, kPlayDisc, kPlayTracks, kPause, kPauseAt, kPauseTracks,
  kNext, kPrevious, kFastForward, kFastReverse, kEndSearch, kRecord, kEject, kSendC0Sequence, kClearSourceFlag,
  kSetSourceFlag, kStopForModeReset, kGetDiscState, kGetTrackTimeAndMode, kGetTrackTime, kGetDiscTime,
  kGetDiscTitle, kGetDiscArtist, kGetTrackTitle, kGetTrackArtist, kSetDiscArtist, kSetDiscTitle, kSetTrackTitle,
  kSetTrackArtist, kGetTrackCount, kGetCurrentDisc, kGetCurrentTrack, kGetDiscSlotCount, kGetTrackFlags,
  kSetTrackFlags, kGetSelectedTracks, kGetElapsedSeconds, kReload, kCurrentPlayState, kGetPlayMode2, kGetPlayMode1,
  kGetPlayMode0, kIsDiscPresent, kSetTimeMode, kGetTimeMode, kGetDisplaySeconds, kSetPlayMode, kHasDiscText,
  kSetSelectMode, kSetSelectModeBit, kSetJacketFile, kSetJacketFile2, kClearJacketFiles, kGetJacketPath,
  kGetJacketPath2, kGetDiscRecord, kGetUrl, kGetLiveDiscTitles, kHasDubCapability, kSetCursorTrack, kMarkTracks,
  kFindTrackRecord, kCount
};

struct Row {
  Op op;
  std::array<Cell, kDeckCount> cells;
};

// The cells as the table writes them.
inline constexpr Cell _ = Cell::kNone;
inline constexpr Cell O = Cell::kOwn;
inline constexpr Cell B = Cell::kBase;

// clang-format off
inline constexpr Row kRows[] = {
  // operation                     CD DVD MD PCCD files library webradio HD
  {Op::kGetErrorText,             {_, _,  _, _,   _,    _,      _,       _}},
  {Op::kLoad,                     {O, O,  O, O,   O,    O,      O,       O}},
  {Op::kOnDeviceEvent,            {O, O,  O, O,   O,    O,      _,       O}},
  // The MD deck's transport steps are the base's requests.
  {Op::kStop,                     {_, _,  B, O,   O,    O,      O,       O}},
  {Op::kPlay,                     {O, O,  O, O,   O,    O,      O,       O}},
  {Op::kPlayDisc,                 {O, O,  O, O,   O,    O,      O,       O}},
  {Op::kPlayTracks,               {_, _,  _, _,   _,    _,      _,       _}},
  {Op::kPause,                    {O, O,  O, O,   O,    O,      O,       O}},
  {Op::kPauseAt,                  {O, O,  O, O,   O,    O,      _,       O}},
  {Op::kPauseTracks,              {_, _,  _, _,   _,    _,      _,       _}},
  {Op::kNext,                     {_, _,  B, O,   O,    O,      O,       O}},
  {Op::kPrevious,                 {_, _,  B, O,   O,    O,      O,       O}},
  {Op::kFastForward,              {_, _,  B, O,   O,    O,      _,       O}},
  {Op::kFastReverse,              {_, _,  B, O,   O,    O,      _,       O}},
  {Op::kEndSearch,                {_, _,  B, _,   _,    _,      _,       O}},
  {Op::kRecord,                   {_, _,  O, _,   _,    _,      _,       O}},
  {Op::kEject,                    {O, O,  O, O,   O,    O,      _,       _}},
  {Op::kSendC0Sequence,           {_, _,  _, _,   _,    _,      _,       O}},
  {Op::kClearSourceFlag,          {_, _,  _, O,   O,    O,      _,       _}},
  {Op::kSetSourceFlag,            {_, _,  _, O,   O,    O,      _,       _}},
  {Op::kStopForModeReset,         {O, O,  O, _,   _,    _,      _,       O}},
  {Op::kGetDiscState,             {_, O,  _, _,   O,    O,      _,       O}},
  {Op::kGetTrackTimeAndMode,      {_, O,  O, _,   _,    _,      _,       _}},
  // The PC CD drive's track times are the database's, as the base reads them.
  {Op::kGetTrackTime,             {_, O,  O, B,   O,    O,      _,       O}},
  {Op::kGetDiscTime,              {O, O,  O, O,   O,    O,      O,       O}},
  {Op::kGetDiscTitle,             {_, O,  O, _,   _,    _,      O,       O}},
  {Op::kGetDiscArtist,            {_, O,  O, _,   _,    _,      _,       _}},
  {Op::kGetTrackTitle,            {_, O,  O, _,   _,    _,      O,       O}},
  {Op::kGetTrackArtist,           {_, _,  _, _,   _,    _,      _,       _}},
  // The music library's artist setters are the base's.
  {Op::kSetDiscArtist,            {O, O,  O, O,   _,    B,      _,       _}},
  {Op::kSetDiscTitle,             {O, O,  O, O,   _,    O,      O,       O}},
  {Op::kSetTrackTitle,            {O, O,  O, O,   _,    O,      O,       O}},
  {Op::kSetTrackArtist,           {O, _,  _, O,   _,    B,      _,       O}},
  {Op::kGetTrackCount,            {O, O,  O, O,   O,    O,      O,       O}},
  {Op::kGetCurrentDisc,           {_, _,  O, _,   O,    O,      _,       O}},
  {Op::kGetCurrentTrack,          {_, _,  O, _,   _,    _,      _,       O}},
  {Op::kGetDiscSlotCount,         {O, O,  O, O,   O,    O,      _,       O}},
  {Op::kGetTrackFlags,            {_, O,  O, _,   O,    O,      _,       O}},
  {Op::kSetTrackFlags,            {_, O,  O, _,   O,    O,      _,       O}},
  {Op::kGetSelectedTracks,        {_, _,  _, _,   _,    _,      _,       O}},
  {Op::kGetElapsedSeconds,        {_, _,  _, _,   _,    _,      _,       O}},
  {Op::kReload,                   {O, O,  O, O,   O,    O,      _,       O}},
  {Op::kCurrentPlayState,         {O, O,  O, O,   O,    O,      O,       O}},
  {Op::kGetPlayMode2,             {_, _,  _, _,   _,    _,      _,       O}},
  {Op::kGetPlayMode1,             {_, _,  _, _,   _,    _,      _,       O}},
  {Op::kGetPlayMode0,             {_, _,  _, _,   _,    _,      _,       O}},
  {Op::kIsDiscPresent,            {O, O,  O, O,   O,    O,      _,       O}},
  // The MD deck asks for its time with the base's request (0x28) and tells
  // the views when the unit's answer (0x51) comes in.
  {Op::kSetTimeMode,              {O, O,  B, O,   O,    O,      _,       O}},
  {Op::kGetTimeMode,              {_, _,  _, _,   _,    _,      _,       O}},
  // The MD deck shows the elapsed seconds its time reads keep in the base.
  {Op::kGetDisplaySeconds,        {_, _,  B, O,   O,    O,      _,       O}},
  {Op::kSetPlayMode,              {O, O,  O, O,   O,    O,      _,       O}},
  {Op::kHasDiscText,              {O, O,  O, O,   O,    O,      _,       O}},
  {Op::kSetSelectMode,            {_, _,  O, _,   _,    _,      _,       _}},
  {Op::kSetSelectModeBit,         {_, _,  O, _,   _,    _,      _,       _}},
  {Op::kSetJacketFile,            {_, O,  _, _,   _,    _,      O,       _}},
  {Op::kSetJacketFile2,           {_, O,  _, _,   _,    _,      O,       _}},
  {Op::kClearJacketFiles,         {_, O,  _, _,   _,    _,      O,       _}},
  // The music sources' first picture: the base reads the album's record
  // itself (deck kind 5), whatever the album's state.
  {Op::kGetJacketPath,            {_, O,  _, _,   B,    B,      O,       _}},
  {Op::kGetJacketPath2,           {_, O,  _, _,   O,    O,      O,       _}},
  {Op::kGetDiscRecord,            {_, O,  _, _,   O,    O,      _,       _}},
  {Op::kGetUrl,                   {_, O,  _, _,   O,    O,      _,       _}},
  {Op::kGetLiveDiscTitles,        {_, _,  O, _,   _,    _,      _,       _}},
  {Op::kHasDubCapability,         {O, O,  O, _,   _,    _,      _,       O}},
  {Op::kSetCursorTrack,           {_, _,  _, _,   _,    _,      _,       O}},
  {Op::kMarkTracks,               {_, _,  _, _,   _,    _,      _,       O}},
  {Op::kFindTrackRecord,          {_, _,  _, _,   O,    O,      _,       _}},
};
// clang-format on

static_assert(std::size(kRows) == static_cast<std::size_t>(Op::kCount), "one row per operation");

constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<std::size_t>(kRows[i].op) != i) return false;
  return true;
}
static_assert(RowsInOrder(), "rows in the order of Op");

// The class that declares the member a pointer points to.
template <class M>
struct OwnerOf;
template <class R, class C, class... A>
struct OwnerOf<R (C::*)(A...)> {
  using type = C;
};
template <class R, class C, class... A>
struct OwnerOf<R (C::*)(A...) const> {
  using type = C;
};

// Whether the operation that `&D::name` names is declared below CDiscDeck
// (in D or a deck base of D), not by CDiscDeck or its root.
template <class M>
inline constexpr bool kBelowDiscDeck = std::is_base_of_v<CDiscDeck, typename OwnerOf<M>::type> &&
                                       !std::is_same_v<typename OwnerOf<M>::type, CDiscDeck>;

// Whether the deck class D declares its own form of the operation.
template <class D>
constexpr bool Replaces(Op op) {
  switch (op) {
    case Op::kGetErrorText: return kBelowDiscDeck<decltype(&D::GetErrorText)>;
    case Op::kLoad: return kBelowDiscDeck<decltype(&D::Load)>;
    case Op::kOnDeviceEvent: return kBelowDiscDeck<decltype(&D::OnDeviceEvent)>;
    case Op::kStop: return kBelowDiscDeck<decltype(&D::Stop)>;
    case Op::kPlay: return kBelowDiscDeck<decltype(&D::Play)>;
    case Op::kPlayDisc: return kBelowDiscDeck<decltype(&D::PlayDisc)>;
    case Op::kPlayTracks: return kBelowDiscDeck<decltype(&D::PlayTracks)>;
    case Op::kPause: return kBelowDiscDeck<decltype(&D::Pause)>;
    case Op::kPauseAt: return kBelowDiscDeck<decltype(&D::PauseAt)>;
    case Op::kPauseTracks: return kBelowDiscDeck<decltype(&D::PauseTracks)>;
    case Op::kNext: return kBelowDiscDeck<decltype(&D::Next)>;
    case Op::kPrevious: return kBelowDiscDeck<decltype(&D::Previous)>;
    case Op::kFastForward: return kBelowDiscDeck<decltype(&D::FastForward)>;
    case Op::kFastReverse: return kBelowDiscDeck<decltype(&D::FastReverse)>;
    case Op::kEndSearch: return kBelowDiscDeck<decltype(&D::EndSearch)>;
    case Op::kRecord: return kBelowDiscDeck<decltype(&D::Record)>;
    case Op::kEject: return kBelowDiscDeck<decltype(&D::Eject)>;
    case Op::kSendC0Sequence: return kBelowDiscDeck<decltype(&D::SendC0Sequence)>;
    case Op::kClearSourceFlag: return kBelowDiscDeck<decltype(&D::ClearSourceFlag)>;
    case Op::kSetSourceFlag: return kBelowDiscDeck<decltype(&D::SetSourceFlag)>;
    case Op::kStopForModeReset: return kBelowDiscDeck<decltype(&D::StopForModeReset)>;
    case Op::kGetDiscState: return kBelowDiscDeck<decltype(&D::GetDiscState)>;
    case Op::kGetTrackTimeAndMode: return kBelowDiscDeck<decltype(&D::GetTrackTimeAndMode)>;
    case Op::kGetTrackTime: return kBelowDiscDeck<decltype(&D::GetTrackTime)>;
    case Op::kGetDiscTime: return kBelowDiscDeck<decltype(&D::GetDiscTime)>;
    case Op::kGetDiscTitle: return kBelowDiscDeck<decltype(&D::GetDiscTitle)>;
    case Op::kGetDiscArtist: return kBelowDiscDeck<decltype(&D::GetDiscArtist)>;
    case Op::kGetTrackTitle: return kBelowDiscDeck<decltype(&D::GetTrackTitle)>;
    case Op::kGetTrackArtist: return kBelowDiscDeck<decltype(&D::GetTrackArtist)>;
    case Op::kSetDiscArtist: return kBelowDiscDeck<decltype(&D::SetDiscArtist)>;
    case Op::kSetDiscTitle: return kBelowDiscDeck<decltype(&D::SetDiscTitle)>;
    case Op::kSetTrackTitle: return kBelowDiscDeck<decltype(&D::SetTrackTitle)>;
    case Op::kSetTrackArtist: return kBelowDiscDeck<decltype(&D::SetTrackArtist)>;
    case Op::kGetTrackCount: return kBelowDiscDeck<decltype(&D::GetTrackCount)>;
    case Op::kGetCurrentDisc: return kBelowDiscDeck<decltype(&D::GetCurrentDisc)>;
    case Op::kGetCurrentTrack: return kBelowDiscDeck<decltype(&D::GetCurrentTrack)>;
    case Op::kGetDiscSlotCount: return kBelowDiscDeck<decltype(&D::GetDiscSlotCount)>;
    case Op::kGetTrackFlags: return kBelowDiscDeck<decltype(&D::GetTrackFlags)>;
    case Op::kSetTrackFlags: return kBelowDiscDeck<decltype(&D::SetTrackFlags)>;
    case Op::kGetSelectedTracks: return kBelowDiscDeck<decltype(&D::GetSelectedTracks)>;
    case Op::kGetElapsedSeconds: return kBelowDiscDeck<decltype(&D::GetElapsedSeconds)>;
    case Op::kReload: return kBelowDiscDeck<decltype(&D::Reload)>;
    case Op::kCurrentPlayState: return kBelowDiscDeck<decltype(&D::CurrentPlayState)>;
    case Op::kGetPlayMode2: return kBelowDiscDeck<decltype(&D::GetPlayMode2)>;
    case Op::kGetPlayMode1: return kBelowDiscDeck<decltype(&D::GetPlayMode1)>;
    case Op::kGetPlayMode0: return kBelowDiscDeck<decltype(&D::GetPlayMode0)>;
    case Op::kIsDiscPresent: return kBelowDiscDeck<decltype(&D::IsDiscPresent)>;
    case Op::kSetTimeMode: return kBelowDiscDeck<decltype(&D::SetTimeMode)>;
    case Op::kGetTimeMode: return kBelowDiscDeck<decltype(&D::GetTimeMode)>;
    case Op::kGetDisplaySeconds: return kBelowDiscDeck<decltype(&D::GetDisplaySeconds)>;
    case Op::kSetPlayMode: return kBelowDiscDeck<decltype(&D::SetPlayMode)>;
    case Op::kHasDiscText: return kBelowDiscDeck<decltype(&D::HasDiscText)>;
    case Op::kSetSelectMode: return kBelowDiscDeck<decltype(&D::SetSelectMode)>;
    case Op::kSetSelectModeBit: return kBelowDiscDeck<decltype(&D::SetSelectModeBit)>;
    case Op::kSetJacketFile: return kBelowDiscDeck<decltype(&D::SetJacketFile)>;
    case Op::kSetJacketFile2: return kBelowDiscDeck<decltype(&D::SetJacketFile2)>;
    case Op::kClearJacketFiles: return kBelowDiscDeck<decltype(&D::ClearJacketFiles)>;
    case Op::kGetJacketPath: return kBelowDiscDeck<decltype(&D::GetJacketPath)>;
    case Op::kGetJacketPath2: return kBelowDiscDeck<decltype(&D::GetJacketPath2)>;
    case Op::kGetDiscRecord: return kBelowDiscDeck<decltype(&D::GetDiscRecord)>;
    case Op::kGetUrl: return kBelowDiscDeck<decltype(&D::GetUrl)>;
    case Op::kGetLiveDiscTitles: return kBelowDiscDeck<decltype(&D::GetLiveDiscTitles)>;
    case Op::kHasDubCapability: return kBelowDiscDeck<decltype(&D::HasDubCapability)>;
    case Op::kSetCursorTrack: return kBelowDiscDeck<decltype(&D::SetCursorTrack)>;
    case Op::kMarkTracks: return kBelowDiscDeck<decltype(&D::MarkTracks)>;
    case Op::kFindTrackRecord: return kBelowDiscDeck<decltype(&D::FindTrackRecord)>;
    case Op::kCount: break;
  }
  return false;
}

// The first operation that the deck's column makes its own and the class D
// does not declare; Op::kCount when there is none.
template <class D>
constexpr Op FirstMissing(Deck deck) {
  for (const Row& r : kRows)
    if (r.cells[deck] == Cell::kOwn && !Replaces<D>(r.op)) return r.op;
  return Op::kCount;
}

}  // namespace deckop
