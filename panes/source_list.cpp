/*
 * Shared behaviour behind the skinned lists of the source windows, with thin members of two list
 * bases on top. The helpers hold no state of their own: each works on the list, deck, callbacks or
 * pointers it is given. Key and focus hints reach a list through OnListEvent, and an empty list
 * answers by sending a new hint through the document. Row texts go through one mode table, so the
 * drawn lines and the edit box's starting text agree.
 */
#include "panes/source_list.h"

#include <utility>

#include "app/deck_error.h"
#include "app/error_message.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "link/wire.h"
#include "platform/ui/msgbox.h"
#include "skin/anime_bitmap.h"
#include "skin/skin_context.h"
#include "units/md_deck.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

namespace sourcelist {

void Send(const CAppObjects* host, const CUpdateHint& hint) {
  if (CQuendayDoc* doc = PaneDocument(host)) doc->Broadcast(hint);
  else CSkinContext::Broadcast(hint);
}

int TitleLimit(FunctionSlot sourceType) { return sourceType == slot::kHd ? 127 : 256; }

void HandleFocusHint(CSkinListBase& list, const CSourcePart& part, const CUpdateHint& hint) {
  if (const auto enters = hint.As<hintdata::FocusEnters>()) {
    if (enters->itemId != -3) return;
    // EnterFocus is tried first. The focus is passed on only when it refuses and there are no
    // rows; a list with rows that refuses sends nothing.
    if (!list.EnterFocus() && list.GetRowCount() == 0)
      Send(part.Objects(), hintdata::FocusLeavingHint(GetSourceFunctionCode(part.m_nSourceType), enters->tab, true,
                                                      static_cast<int>(part.m_dwFlags)));
    return;
  }
  list.HandleListKeyHint(hint);
}

CMdDeck* AsMd(CDiscDeck* deck) { return dynamic_cast<CMdDeck*>(deck); }

bool IsDiscReady(CDiscDeck* deck, int disc) {
  if (deck == nullptr) return false;
  // For an MD deck the disc argument plays no part.
  if (CMdDeck* md = AsMd(deck)) return md->IsReady();
  return deck->GetDiscState(disc) == discstate::kLoaded;
}

void ShowDeckError(CDiscDeck* deck, int code, StillFailed stillFailed) {
  ::ShowDeckError(deck, code, plat::MB_OK | plat::MB_ICONERROR, std::move(stillFailed));
}

// Call this before the write: the first read happens here, the second when the returned function
// runs. If "Old" was held and is still read afterwards, the result is true. The reader is kept in
// the result, so whatever it refers to must live as long.
StillFailed StillReads(std::function<void(std::string*)> read) {
  std::string before;
  read(&before);
  return [read = std::move(read), before = std::move(before)] {
    std::string now;
    read(&now);
    return now == before;
  };
}

void PaintPage(CSkinListBase& list, plat::Dc& dc) {
  list.SetRowCount(dc, list.GetRowCount(), false);
  const plat::Font old = dc.SelectFont(list.GetRowFont());
  list.RedrawRows(dc);
  // Puts the caller's font back, so the row font does not stay selected in dc.
  dc.SelectFont(old);
  if (list.GetScrollBar() != nullptr) list.RedrawBar();
}

bool Ask(int stringId, plat::UINT style) {
  const int answer = CStackMarker().ShowErrorMessage(stringId, style);
  return answer == plat::IDYES || answer == plat::IDOK;
}

void TextsByMode(TitleMode mode, const std::function<void(int, std::string*)>& title,
                 const std::function<void(std::string*)>& artist, std::string* first, std::string* second) {
  // Clearing first keeps stale text out of one-line modes, which fill only the first string. The
  // two pointers must name different strings.
  first->clear();
  second->clear();
  switch (mode) {
    case listmode::kTitle: title(0, first); break;
    case listmode::kFileName: title(1, first); break;
    case listmode::kTitleOverFile:
      title(0, first);
      title(1, second);
      break;
    case listmode::kThird: artist(first); break;
    case listmode::kFileOverThird:
      title(1, first);
      artist(second);
      break;
    default: break;
  }
}

void CellTextByMode(TitleMode mode, int line, const std::function<void(int, std::string*)>& title,
                    const std::function<void(std::string*)>& artist, std::string* text) {
  std::string first, second;
  TextsByMode(mode, title, artist, &first, &second);
  *text = IsTwoLine(mode) && line == 1 ? second : first;
}

bool StopsPlayAnimation(std::uint32_t f) {
  const bool dubbingSide = (f & (dispflag::kDubbingSource | dispflag::kDubbingTarget)) != 0;
  return (f & dispflag::kSourceWindow) != 0 || ((f & dispflag::kDubbingWindow) != 0 && dubbingSide);
}

void EndAnimation(std::unique_ptr<CAnimeBitmap>& anim, int* slot) {
  // Without an animation the slot number is left untouched.
  if (!anim) return;
  anim->Stop();
  // The slot is freed through the animation object, so this must come before the reset.
  if (*slot >= 0) anim->RemoveSlot(*slot);
  anim.reset();
  *slot = -1;
}

void SendAnimationHint(const CAppObjects* host, FunctionSlot sourceType, std::uint32_t flags, int value) {
  Send(host, CUpdateHint(GetSourceFunctionCode(sourceType),
                         hintdata::PlayingAnimation{.frames = value, .source = sourceType, .flags = static_cast<int>(flags)}));
}

}  // namespace sourcelist

CSourceList::CSourceList(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view,
                         std::uint32_t flags, plat::COLORREF background, plat::Dc* backBuffer)
    : CSkinListBase(view, background, backBuffer), CSourcePart(objects, frames, sourceType, view, flags) {}

// The object is passed twice, once as the list and once as the source part, because it derives
// from both.
void CSourceList::OnListEvent(const CUpdateHint& hint, int, int) { sourcelist::HandleFocusHint(*this, *this, hint); }

// Only stores the values; nothing is reloaded or redrawn here.
void CSourceList::SetSelection(int first, int second, int third) {
  m_selection[0] = first;
  m_selection[1] = second;
  m_selection[2] = third;
}

void CSourceList::SetGroupFilter(int value, int) { m_nGroupFilter = value; }

CSourceListEx::CSourceListEx(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view,
                             std::uint32_t flags, plat::COLORREF background, plat::Dc* backBuffer)
    : CSkinListBase(view, background, backBuffer), CSourcePart(objects, frames, sourceType, view, flags) {}

// An override that does not call this loses the focus and key handling.
void CSourceListEx::OnListEvent(const CUpdateHint& hint, int, int) { sourcelist::HandleFocusHint(*this, *this, hint); }
