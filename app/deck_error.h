#pragma once
// A deck's error in the program's error box, by the rules every window that
// reports a deck's error shares (the source windows' lists, labels and
// panels, the MD edit dialogs, the easy wizard and its erase step, the
// recording window's destination).
//
// - A failed change of a titles database that the save notice tells
//   (database_files.h: "A file could not be saved", naming the file and
//   why) raises no second box: the notice says more than the deck's word.
// - A code of a stereo that did not answer (no answer after the resend, the
//   request given up, the link down, a communication error) defers to the
//   link's verdict (CLinkLoss) instead of raising a box beside the lost
//   link's:
//   - while the program doubts the link (its watch probes the stereo, or
//     will at its next look), the box waits: it shows as soon as the
//     stereo answers again, since then only this request went unanswered;
//   - once the link is lost, or is found lost while the box waits, the lost
//     link's box tells the user. When `stillFailed` is given, it is asked
//     again once the link is connected again and the decks were read anew;
//     if what the user asked for is still not so, the deck's word follows
//     the lost link's box, once (one box for every such failure). Without
//     it nothing more is told; nothing either when the program ends.
//   Without a watch on the link: at once, unless the link is down.
// - Anything else: at once.
//
// User-interface thread only.
#include <functional>

#include "platform/ui/msgbox.h"

class CDiscDeck;

// Asked after a reconnect: true when what failed is still not so.
using StillFailed = std::function<bool()>;

void ShowDeckError(CDiscDeck* deck, int code, unsigned style = plat::MB_OK | plat::MB_ICONERROR,
                   StillFailed stillFailed = {});

// Whether a code tells of a stereo that did not answer.
bool IsSilenceCode(int code);
