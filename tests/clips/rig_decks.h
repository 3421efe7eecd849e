#pragma once
// The simulated stereo's deck and disc database standing in for the
// document's, for the clip editor's handle on a track.
#include "clips/clip_source_access.h"

namespace cliptest {

class RigDecks : public CClipDeckSource {
 public:
  RigDecks(CDiscDeck* deck, SourceId id, CDiscDatabase* db) : m_deck(deck), m_id(id), m_db(db) {}
  CDiscDeck* Deck(SourceId id) override { return id == m_id ? m_deck : nullptr; }
  CDiscDatabase* Database(docdb::Kind) override { return m_db; }

 private:
  CDiscDeck* m_deck;
  SourceId m_id;
  CDiscDatabase* m_db;
};

}  // namespace cliptest
