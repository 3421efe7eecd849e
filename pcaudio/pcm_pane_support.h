#pragma once
// What the music-list panes share: the skin sheet their frames are cut
// from, the document's main unit, the index of the music files' database
// and whether a play state plays.
#include "app/quenday_doc.h"
#include "panes/source_part.h"
#include "skin/skin_context.h"
#include "units/disc_deck.h"
#include "units/play_state.h"

class CAppObjects;


namespace pcmpane {

// The music files' database ("vrmedia.2db") among the document's databases.
inline constexpr int kDbAudioFiles = 3;

inline const plat::Bitmap* FramesSheet() { return &CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames); }

// The document's main unit, null without a document.
inline CSystemUnit* MainUnit(const CAppObjects* host) {
  CQuendayDoc* doc = PaneDocument(host);
  return doc != nullptr ? doc->GetMainUnit() : nullptr;
}

// Playing or paused.
inline bool IsPlaying(PlayState state) { return state == PlayState::kPlay || state == PlayState::kPause; }

}  // namespace pcmpane
