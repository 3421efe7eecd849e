#pragma once
// What every deck that looks its discs up shares: starting the lookup of a
// disc record by its stored track offsets, and taking the manager's
// answers into the deck's titles.
//
// User-interface thread only.
#include "discdb/disc_record.h"
#include "units/cddb_service.h"

class CDiscDatabase;
class CDiscDeck;

// Starts the lookup of `record` (the disc's key `key`) for `client`: the
// kind says when (1 and 4 always, 3 with automatic lookup, others never: 0).
// cddb::kNoOffsets without stored offsets, cddb::kNoHost without a
// manager, the manager's refusal, else 0.
int StartCddbLookup(CCddbService* service, CDiscDatabase& database, int record, const TocKey& key, int client,
                    int kind);

// One answer of the manager for the deck's client (the current disc):
// a lookup result goes into the titles (English answers into the first
// variant, Japanese ones into the second) and the client leaves; a request
// for the disc's own texts is answered from the first variant; the end of
// a submission detaches. True when titles were written.
bool ApplyCddbMessage(CDiscDeck& deck, CCddbService& service, int message, int result);
