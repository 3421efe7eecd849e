#pragma once
// Receivers that turn update hints into steps keep a table of routes, one row
// per hint code (a struct with a `code` member). These check a table at
// compile time and find a code's row.

#include <array>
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

// A ready-made route record with its interpreter, for receivers whose steps
// are a small enum of their own: a hint code leads to an ordered list of
// steps (redraw this, hand to that, reload). A route with a target acts only
// when that value of the hint (1 to 3) names the receiver's display flags.
// The step enum's first name (value 0) ends the list; the few hints whose
// handling needs more stay written out after the lookup. A table is checked
// with hint::OneRouteEach and searched with hint::FindRoute, as any other.
namespace hintroute {

template <class Step, std::size_t N>
struct Route {
  HintCode code;
  int target;  // 0 none; 1 to 3 the value that must equal the display flags
  std::array<Step, N> steps;
};

inline int Value(const CUpdateHint& h, int which) {
  return h.ValueAt(which);
}

// Calls `each` for the route's steps in order, up to the first Step{}; does
// nothing when the route's target does not name `flags`.
template <class Step, std::size_t N, class Fn>
void Run(const Route<Step, N>& route, const CUpdateHint& h, int flags, Fn&& each) {
  if (route.target != 0 && Value(h, route.target) != flags) return;
  for (Step step : route.steps) {
    if (step == Step{}) return;
    each(step);
  }
}

// Runs the route of the hint's code, if it has one; true when it had one
// (the hint is then handled, whether or not its target named `flags`).
template <class Step, std::size_t N, std::size_t M, class Fn>
bool Dispatch(const Route<Step, N> (&routes)[M], const CUpdateHint& h, int flags, Fn&& each) {
  const Route<Step, N>* route = hint::FindRoute(routes, h.m_nCode);
  if (route == nullptr) return false;
  Run(*route, h, flags, each);
  return true;
}

}  // namespace hintroute
