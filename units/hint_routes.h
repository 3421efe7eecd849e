#pragma once
// Receivers that turn update hints into steps keep a table of routes, one row
// per hint code (a struct with a `code` member). These check a table at
// compile time and find a code's row.

#include <cstddef>

#include "units/update_hint.h"

namespace hint {

template <class Route, std::size_t N>
constexpr bool OneRouteEach(const Route (&routes)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (routes[i].code == routes[j].code) return false;
  return true;
}

// The row of `code`, or null when the table has none.
template <class Route, std::size_t N>
constexpr const Route* FindRoute(const Route (&routes)[N], HintCode code) {
  for (const Route& r : routes)
    if (r.code == code) return &r;
  return nullptr;
}

}  // namespace hint
