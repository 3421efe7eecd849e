/*
 * Prints a title mode as its hexadecimal word and restores the stream's number format.
 */
#include "units/title_mode.h"

#include <ios>
#include <ostream>

std::ostream& operator<<(std::ostream& out, TitleMode m) {
  const std::ios_base::fmtflags kept = out.flags();
  out << "0x" << std::hex << TitleModeWord(m);
  out.flags(kept);
  return out;
}
