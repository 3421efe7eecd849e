/*
 * Decides whether a deck's error gets a box now, later or not at all. The save notice is asked
 * first, then the link for codes of an unanswered request; what neither takes over is shown at
 * once.
 */
#include "app/deck_error.h"

#include <string>
#include <utility>

#include "app/database_files.h"
#include "app/error_message.h"
#include "app/link_loss.h"
#include "discdb/disc_database.h"
#include "link/comm_driver.h"
#include "link/wire.h"
#include "units/disc_deck.h"

bool IsSilenceCode(int code) { return lres::IsUnitGone(code) || code == lres::kCommError; }

namespace {

// The deck's database failed a change, and the save notice is about to
// name its file.
bool SaveNoticeTells(const CDiscDeck& deck, int code) {
  // Other codes are told even while a failed save of the database file is waiting.
  if (code != deckres::kDatabase && !IsDatabaseResult(code)) return false;
  const CDiscDatabase* db = deck.GetDatabase();
  return db != nullptr && SaveFailureToBeTold(db->GetPath());
}

}  // namespace

void ShowDeckError(CDiscDeck* deck, int code, unsigned style, StillFailed stillFailed) {
  if (deck != nullptr && SaveNoticeTells(*deck, code)) return;
  const std::string text = deck != nullptr ? deck->GetErrorTextUtf8(code) : "";
  if (deck != nullptr && IsSilenceCode(code)) {
    const CCommDriver* link = deck->GetLink();
    if (CLinkLoss* loss = CLinkLoss::Watching(link)) {
      // When the watch declines to hold the error, control falls through to the box below.
      if (loss->HoldDeckError(text, style, std::move(stillFailed))) return;
    } else if (link != nullptr && !link->IsConnected()) {
      return;
    }
  }
  CStackMarker().ShowErrorMessage(plat::Utf8{text}, style);
}
