// The texts a recording job owes a unit: owing and replacing, one round of
// writes against refusals and a unit that stops answering, the settling at
// a recording's end, and what a write's pumped messages may do meanwhile.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "link/wire.h"
#include "units/owed_texts.h"

namespace {

using Untitled = CRecJobApi::UntitledTrack;
using Owed = std::vector<std::pair<std::string, int>>;  // text, tries

constexpr int kRefused = lres::kCannotExecute;  // the unit answered "no"
constexpr int kCannotHold = -8009;              // a text the writer counts as settled

// Answers the writes from a script of result codes in the order of the
// writes (`fallback` once it runs out) and notes the texts tried.
class ScriptedWriter : public COwedTexts::Writer {
 public:
  std::vector<int> results;
  int fallback = 0;
  bool answering = true;
  std::vector<std::string> tried;
  // Runs inside the first write, as a message the write's pump dispatches.
  std::function<void()> during;

  int Write(const COwedTexts::Text& t) override {
    tried.push_back(t.text);
    if (during) std::exchange(during, nullptr)();
    const std::size_t n = tried.size() - 1;
    return n < results.size() ? results[n] : fallback;
  }
  bool Settled(int rc) const override { return rc == 0 || rc == kCannotHold; }
  bool Answering() const override { return answering; }
};

Owed OwedOf(const COwedTexts& q) {
  Owed out;
  for (const COwedTexts::Text& t : q.Texts()) out.emplace_back(t.text, t.tries);
  return out;
}

// An album title, a track's title and the same track's artist.
void OweThree(COwedTexts* q) {
  q->Owe(1, 0, 0, "Album");
  q->Owe(1, 2, 0, "Title");
  q->Owe(1, 2, 2, "Artist");
}

struct RoundCase {
  const char* name;
  std::vector<int> results;
  bool answering;
  bool answered;
  std::vector<std::string> tried;
  Owed owed;
};
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class OwedTextsRound : public ::testing::TestWithParam<RoundCase> {};

TEST_P(OwedTextsRound, TriesEachTextOnceAndKeepsWhatTheUnitMissed) {
  const RoundCase& c = GetParam();
  COwedTexts q;
  OweThree(&q);
  ScriptedWriter w;
  w.results = c.results;
  w.answering = c.answering;
  EXPECT_EQ(q.WriteRound(w), c.answered);
  EXPECT_EQ(w.tried, c.tried);
  EXPECT_EQ(OwedOf(q), c.owed);
}

INSTANTIATE_TEST_SUITE_P(
    Units, OwedTextsRound,
    ::testing::Values(
        RoundCase{"all_written", {0, 0, 0}, true, true, {"Album", "Title", "Artist"}, {}},
        RoundCase{"a_refusal_stays_owed", {0, kRefused, 0}, true, true, {"Album", "Title", "Artist"}, {{"Title", 1}}},
        RoundCase{"a_text_the_unit_cannot_hold_is_settled", {kCannotHold, 0, 0}, true, true,
                  {"Album", "Title", "Artist"}, {}},
        RoundCase{"no_answer_ends_the_round", {0, lres::kNoResponse}, true, false, {"Album", "Title"},
                  {{"Title", 1}, {"Artist", 0}}},
        RoundCase{"a_cancelled_write_ends_the_round", {lres::kCancelled}, true, false, {"Album"},
                  {{"Album", 1}, {"Title", 0}, {"Artist", 0}}},
        RoundCase{"a_link_down_ends_the_round", {0, 0, lres::kLinkDown}, true, false, {"Album", "Title", "Artist"},
                  {{"Artist", 1}}},
        RoundCase{"a_unit_that_cannot_hear_goes_on_unanswered", {kRefused, 0, kRefused}, false, false,
                  {"Album", "Title", "Artist"}, {{"Album", 1}, {"Artist", 1}}}),
    [](const ::testing::TestParamInfo<RoundCase>& info) { return std::string(info.param.name); });

TEST(OwedTexts, ATextIsTriedThreeTimesUntilANewerOneReplacesIt) {
  COwedTexts q;
  q.Owe(1, 2, 0, "");
  EXPECT_TRUE(q.IsEmpty()) << "an empty text is owed nothing";
  OweThree(&q);
  ScriptedWriter w;
  w.fallback = kRefused;
  for (int round = 0; round < COwedTexts::kTries; ++round) EXPECT_TRUE(q.WriteRound(w));
  EXPECT_EQ(w.tried.size(), 9u);
  EXPECT_TRUE(q.WriteRound(w));
  EXPECT_EQ(w.tried.size(), 9u) << "no tries left";
  // The user types the track's title again: it has all its tries, in the
  // place of the old one.
  q.Owe(1, 2, 0, "Title 2");
  EXPECT_EQ(OwedOf(q), (Owed{{"Album", 3}, {"Title 2", 0}, {"Artist", 3}}));
  w.fallback = 0;
  EXPECT_TRUE(q.WriteRound(w));
  EXPECT_EQ(w.tried.back(), "Title 2");
  EXPECT_EQ(OwedOf(q), (Owed{{"Album", 3}, {"Artist", 3}}));
}

struct SettleCase {
  const char* name;
  std::vector<int> results;
  int fallback;
  int writes;
  std::vector<std::uint32_t> waits;
  std::vector<Untitled> untitled;
};
void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

class OwedTextsSettle : public ::testing::TestWithParam<SettleCase> {};

// Every text has spent its tries before the end; the end's rounds try them
// afresh, a second apart, and name each track still owed once, after what
// the list held already.
TEST_P(OwedTextsSettle, TheEndTriesAfreshAndNamesWhatIsStillOwed) {
  const SettleCase& c = GetParam();
  COwedTexts q;
  q.Owe(1, 0, 0, "Album");
  q.Owe(1, 2, 0, "Title");
  q.Owe(1, 3, 2, "Artist");
  ScriptedWriter spent;
  spent.fallback = kRefused;
  for (int round = 0; round < COwedTexts::kTries; ++round) q.WriteRound(spent);

  ScriptedWriter w;
  w.results = c.results;
  w.fallback = c.fallback;
  std::vector<std::uint32_t> waits;
  std::vector<Untitled> untitled{{1, 3}};
  q.Settle([&] { return q.WriteRound(w); }, [&](std::uint32_t ms) { waits.push_back(ms); }, &untitled);
  EXPECT_EQ(static_cast<int>(w.tried.size()), c.writes);
  EXPECT_EQ(waits, c.waits);
  EXPECT_EQ(untitled, c.untitled);
  EXPECT_TRUE(q.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Units, OwedTextsSettle,
    ::testing::Values(
        SettleCase{"written_at_once", {}, 0, 3, {}, {{1, 3}}},
        SettleCase{"written_at_the_second_round", {kRefused, kRefused, kRefused}, 0, 6, {1000}, {{1, 3}}},
        SettleCase{"one_never_written", {0, kRefused, 0}, kRefused, 5, {1000, 1000}, {{1, 3}, {1, 2}}},
        SettleCase{"refused_every_time", {}, kRefused, 9, {1000, 1000}, {{1, 3}, {1, 0}, {1, 2}}},
        SettleCase{"the_unit_stops_answering", {0, lres::kNoResponse}, 0, 2, {}, {{1, 3}, {1, 2}}}),
    [](const ::testing::TestParamInfo<SettleCase>& info) { return std::string(info.param.name); });

// A write pumps messages: what is handled meanwhile.
TEST(OwedTexts, TextsOwedDuringAWriteAreTakenByTheRoundUnderWay) {
  COwedTexts q;
  q.Owe(1, 2, 0, "Title");
  ScriptedWriter w;
  bool nested = false;
  w.during = [&] {
    EXPECT_TRUE(q.IsWriting());
    nested = q.WriteRound(w);  // another round asked for: it does nothing
    q.Owe(1, 2, 0, "Title 2");  // typed again while the old title went out
    q.Owe(1, 3, 0, "Next");
  };
  EXPECT_TRUE(q.WriteRound(w));
  EXPECT_TRUE(nested);
  EXPECT_EQ(w.tried, (std::vector<std::string>{"Title", "Next"}));
  EXPECT_EQ(OwedOf(q), (Owed{{"Title 2", 0}})) << "the newer title is still owed";
}

TEST(OwedTexts, ASettlingDuringAWriteEndsTheRoundUnderWay) {
  COwedTexts q;
  OweThree(&q);
  ScriptedWriter w;
  w.fallback = kRefused;
  std::vector<Untitled> untitled;
  // The recording ends while the album's title goes out, and the next
  // recording owes a text at once.
  w.during = [&] {
    q.Settle([&] { return q.WriteRound(w); }, [](std::uint32_t) {}, &untitled);
    q.Owe(2, 1, 0, "Next");
  };
  EXPECT_TRUE(q.WriteRound(w));
  EXPECT_EQ(w.tried, (std::vector<std::string>{"Album"}));
  EXPECT_EQ(untitled, (std::vector<Untitled>{{1, 0}, {1, 2}}));
  EXPECT_EQ(OwedOf(q), (Owed{{"Next", 0}})) << "the new text has all its tries";
}

}  // namespace
