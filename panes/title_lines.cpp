/*
 * Gives the text before the first CR or LF, then erases the text through its first LF.
 */
#include "panes/title_lines.h"

namespace sourcelist {

std::string TakeLine(std::string* text) {
  const size_t end = text->find_first_of("\r\n");
  std::string line = text->substr(0, end);
  const size_t lf = text->find('\n');
  text->erase(0, lf == std::string::npos ? text->size() : lf + 1);
  return line;
}

}  // namespace sourcelist
