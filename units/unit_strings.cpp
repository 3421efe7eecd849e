/*
 * Looks up UTF-8 text by id and converts it on each call.
 */
#include "units/unit_strings.h"

#include "platform/core/codepage.h"
#include "res/string_table.h"

std::string LoadUnitString(int id) {
  const char* text = res::FindString(id);
  return text != nullptr ? plat::FromUtf8(text) : std::string();
}
