#pragma once
// COwedTexts: the texts a recording job owes a unit and has not written yet
// (an MD deck's titles, the hard-disk unit's titles and artists).
//
// A text is owed once its track is recorded and tried at once. One the unit
// refused or never answered stays owed and is tried again at the job's next
// round (as the next track begins), kTries times at most. At the
// recording's end the job settles: every text still owed gets its kTries
// again, one round each, kRetryMs apart (the job's pumped wait, measured on
// the process clock), and what is still owed then joins the untitled tracks
// the end report names. A unit that does not answer at all ends a round at
// once and gets no further rounds.
//
// User-interface thread only. A write pumps messages: a text owed meanwhile
// is taken by the round in progress, a round asked for meanwhile does
// nothing, and a settling done meanwhile ends the round in progress.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "units/md_services.h"

class COwedTexts {
 public:
  static constexpr int kTries = 3;
  static constexpr std::uint32_t kRetryMs = 1000;
  // The hard-disk unit's kinds of text; an MD title's kind is its variant
  // (kTextFirst, kTextSecond).
  static constexpr int kTitle = 0;
  static constexpr int kArtist = 2;

  struct Text {
    int disc = 0;   // the MD disc slot or the hard-disk album
    int track = 0;  // 0 the disc's or album's own
    int kind = 0;   // which text: the MD title's variant, or kTitle or kArtist
    std::string text;
    int tries = 0;  // failed tries since it was owed or its settling began
  };

  // What a round needs of the unit.
  class Writer {
   public:
    virtual ~Writer() = default;
    // Writes one text; the write's result code.
    virtual int Write(const Text& text) = 0;
    // Whether a result needs no further try (by default: written).
    virtual bool Settled(int rc) const { return rc == 0; }
    // Asked after a try that left its text owed: false when the unit cannot
    // have heard it (the round goes on, but does not count as answered).
    virtual bool Answering() const { return true; }
  };

  // Owes a text (an empty one is owed nothing). A newer text of the same
  // disc, track and kind replaces the one still owed, with all its tries.
  void Owe(int disc, int track, int kind, const std::string& text);
  // One try for each owed text with tries left, in order; a settled text
  // no newer text replaced meanwhile is owed no more. False when the unit
  // stopped answering (the rest wait for the next round); true for a round
  // asked for while one is under way.
  bool WriteRound(Writer& writer);
  // The recording's end: each owed text's tries afresh, at most kTries
  // rounds (`round`, the job's round of writes; false ends the rounds) with
  // `wait` (kRetryMs) between two; what is still owed then is appended to
  // `untitled` (each disc and track once) and owed no more.
  void Settle(const std::function<bool()>& round, const std::function<void(std::uint32_t)>& wait,
              std::vector<CRecJobApi::UntitledTrack>* untitled);

  bool IsEmpty() const { return m_texts.empty(); }
  // A round is under way (its write pumps messages).
  bool IsWriting() const { return m_bWriting; }
  const std::vector<Text>& Texts() const { return m_texts; }

 private:
  std::vector<Text> m_texts;
  bool m_bWriting = false;
  unsigned m_nSettlings = 0;  // counts the settlings, so a round sees one done during a write
};
