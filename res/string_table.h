#pragma once
// The program's string table, for code below the window layer: texts by id
// in UTF-8 (nullptr for an unknown id). The window layer's LoadString hands
// the same texts out in the program's code page.
namespace res {
const char* FindString(int id);
}  // namespace res
