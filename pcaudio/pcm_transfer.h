#pragma once
// What the split source views do with tracks taken from their main pane:
// the music-list view registers the files of a File Album of the music
// files in an album of the music library, with their titles; the play-list
// view adds tracks of a hard-disk album to one of the unit's play lists.
//
// User-interface thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "app/api/hd_unit.h"
#include "link/device_command_records.h"
#include "units/source_type.h"

class CAppObjects;
class CDiscDeck;
class CHdUnitApi;

namespace pcmtransfer {

inline constexpr int kMaxSelected = 401;
// The tracks a hard-disk unit's track set can carry.
inline constexpr int kTrackSetTracks = kHdTrackSetTracks;
inline constexpr int kIdsLibraryPlaying = 63177;
inline constexpr const char* kNoDropHere = "Drag & drop cannot be performed here.";
// The title of a registered track whose own title the library refuses.
std::string FallbackTitle(int track);

// The tracks of a record of a deck: all of them (whole), else the selected
// ones (at most 401); ascending.
std::vector<int> ChosenTracks(CDiscDeck* deck, int record, bool whole);

// Registers the files behind the tracks of a File Album (a record of the
// music files' database) in an album of the music library, each with its
// title, and announces every registered track (hint 16, 7, album). Only the
// music-file source (10) has such records: any other source registers
// nothing. While the library is not stopped nothing is registered and the
// refusal message is shown. The host's document holds the library and the
// databases. Returns the number registered, -1 refused.
int RegisterInLibrary(CAppObjects* host, FunctionSlot mainSource, int fileAlbum, const std::vector<int>& tracks, int libraryAlbum);

// The track set of a request: album, count and the bits of tracks 1 to 384.
HdTrackSet MakeTrackSet(int album, const std::vector<int>& tracks);

// Adds tracks of hard-disk album `album` to play list `list`: the whole
// album (track 0), one track at the list's end, or several in one request
// with their bit set; tracks above 384, which the set cannot carry, one by
// one at the end. Nothing while the list plays or pauses on the unit. The
// first refusal is shown with the unit's text and ends the addition.
// Returns the unit's result (0 done or nothing to do).
int AddToPlayList(CDiscDeck* hd, int album, int list, const std::vector<int>& tracks, bool whole);

}  // namespace pcmtransfer
