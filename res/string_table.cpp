// The string lookup over every block of the table.
#include "res/string_table.h"

#include "res/row_index.h"

namespace res {

const char* FindString(int id) {
  // Built at the first lookup, from any thread, and kept to the end of the
  // process: code that runs during shut-down may still ask for a text.
  static const RowIndex<StringBlock>* const index = new RowIndex<StringBlock>(StringBlocks());
  const StringRow* row = index->Find(id);
  return row != nullptr ? row->text : nullptr;
}

}  // namespace res
