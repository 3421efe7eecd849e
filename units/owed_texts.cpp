/*
 * Keeps unwritten texts in the order they were first owed and retries them through the caller's
 * Writer. Owe adds or replaces entries, a round walks the list by index and erases what was
 * written, and Settle drives the last rounds and hands over the rest. A write can re-enter this
 * object, so a round works on copies and checks the list again after each write.
 */
#include "units/owed_texts.h"

#include <algorithm>
#include <cstddef>

#include "link/wire.h"

void COwedTexts::Owe(int disc, int track, int kind, const std::string& text) {
  if (text.empty()) return;
  for (Text& t : m_texts) {
    if (t.disc == disc && t.track == track && t.kind == kind) {
      t.text = text;
      t.tries = 0;
      return;
    }
  }
  m_texts.push_back({disc, track, kind, text, 0});
}

bool COwedTexts::WriteRound(Writer& writer) {
  if (m_bWriting) return true;
  m_bWriting = true;
  bool answered = true;
  for (std::size_t i = 0; i < m_texts.size();) {
    // A copy, because a text owed during the write can reallocate the vector.
    const Text t = m_texts[i];
    if (t.tries >= kTries) {
      ++i;
      continue;
    }
    const unsigned settlings = m_nSettlings;
    const int rc = writer.Write(t);
    // The recording ended during the write: its settling took every text
    // this round held.
    if (m_nSettlings != settlings) {
      answered = !lres::IsUnitGone(rc);
      break;
    }
    Text& now = m_texts[i];  // the list may have grown meanwhile
    const bool settled = writer.Settled(rc);
    // If "B" replaced "A" while "A" was being written, "B" stays owed with its tries at 0 and
    // waits for the next round.
    if (settled && now.text == t.text) {
      m_texts.erase(m_texts.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!settled) ++now.tries;
    if (lres::IsUnitGone(rc)) {
      answered = false;
      break;
    }
    if (!writer.Answering()) answered = false;
    ++i;
  }
  m_bWriting = false;
  return answered;
}

void COwedTexts::Settle(const std::function<bool()>& round, const std::function<void(std::uint32_t)>& wait,
                        std::vector<CRecJobApi::UntitledTrack>* untitled) {
  for (Text& t : m_texts) t.tries = 0;
  for (int n = 0; n < kTries && !m_texts.empty(); ++n) {
    if (n > 0) wait(kRetryMs);
    if (!round()) break;  // the unit does not answer: no more rounds
  }
  for (const Text& t : m_texts) {
    const CRecJobApi::UntitledTrack track{t.disc, t.track};
    if (std::find(untitled->begin(), untitled->end(), track) == untitled->end()) untitled->push_back(track);
  }
  m_texts.clear();
  // Tells a round still inside its write that its index no longer fits the list.
  ++m_nSettlings;
}
