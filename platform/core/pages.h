#pragma once
// Memory a piece of work is about to fill: its whole pages taken from the
// system in one call instead of one page fault each as they are first
// written. On the virtual machines the program meets, a fault costs tens
// of microseconds and a page taken in one call about one, so a window's
// picture or a search's rows of a megabyte fill in a fraction of the time.
// Worth it only for blocks of tens of kilobytes or more filled at once.
#include <cstddef>

namespace plat {

// Takes the whole pages inside [at, at + bytes) for writing now; pages
// already taken cost next to nothing. Does nothing where the system cannot.
void TakePagesNow(void* at, std::size_t bytes);

}  // namespace plat
