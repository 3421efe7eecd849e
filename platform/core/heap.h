#pragma once
// The heap's free pages. The allocator keeps the pages of blocks freed
// inside its arenas (a large piece of work's temporaries, the old storage
// of a vector that grew) as part of the process until they are used again:
// after the Disc Library's tree or a search's result rows are built, or
// the index of a large database, megabytes stay resident that nothing
// holds. These give them back to the system; the blocks stay free for
// later use, so nothing but a page fault is paid when they are.
#include <chrono>
#include <cstddef>

namespace plat {

// The bytes held free in the heap's arenas (not the blocks mapped apart,
// which go back to the system as they are freed).
std::size_t FreeHeapBytes();
// Gives the whole pages of every free block back to the system.
void GiveBackFreePages();
// Gives them back when the free bytes have grown by at least
// kGiveBackGrowth since the last time they were given back (or since they
// were last this low); true when it did. Counting the free bytes walks
// every free block, so it is not for every turn of a busy thread.
inline constexpr std::size_t kGiveBackGrowth = 2 * 1024 * 1024;
bool GiveBackFreePagesIfGrown();
// The same, for the pump each time the user-interface thread goes idle,
// but only once the calling thread has run kLookAfterWork of processor time
// since it last looked: the small turns of a border drag or a time report
// do not pay for counting the heap, a window filled or a search shown does.
inline constexpr std::chrono::milliseconds kLookAfterWork{20};
bool GiveBackFreePagesAfterWork();

}  // namespace plat
