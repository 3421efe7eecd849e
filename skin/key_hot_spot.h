#pragma once
// A focus spot of a keyboard focus table: where the focus frame of one
// focusable element goes. The windows that can be worked from the keyboard
// keep an array of these with the number of spots and the focused index.
#include <cstdint>

#include "platform/ui/gdi.h"

struct KeyHotSpot {
  std::int16_t id = 0;    // the spot's group (or a list row's id)
  std::int16_t flag = 0;  // the frame style (or a list-row flag)
  plat::RECT rc{};
  plat::COLORREF color = 0;
  std::uint8_t style = 0;
  int value = 0;          // the element the spot stands for
};

// Fills entry index of a focus table.
inline void SetKeyHotSpot(KeyHotSpot* table, int index, int id, int left, int top, int right, int bottom, int flag,
                          plat::COLORREF color, std::uint8_t style, int value) {
  KeyHotSpot& s = table[index];
  s.id = static_cast<std::int16_t>(id);
  s.flag = static_cast<std::int16_t>(flag);
  s.rc = plat::RECT{left, top, right, bottom};
  s.color = color;
  s.style = style;
  s.value = value;
}
