#pragma once
// Receivers written as tables: a hint code leads to an ordered list of steps
// (redraw this, hand to that, reload). A route with a target acts only when
// that value of the hint (1 to 3) names the receiver's display flags.
// Each receiver keeps its own step enum, whose first name (value 0) ends the
// list, and interprets the steps itself; the few hints whose handling needs
// more than this stay written out after the table lookup.

#include <array>
#include <cstddef>

#include "units/update_hint.h"

namespace hintroute {

template <class Step, std::size_t N>
struct Route {
  HintCode code;
  int target;  // 0 none; 1 to 3 the value that must equal the display flags
  std::array<Step, N> steps;
};

// True when no code has two routes; for a static_assert next to the table.
template <class Step, std::size_t N, std::size_t M>
constexpr bool Distinct(const Route<Step, N> (&routes)[M]) {
  for (std::size_t i = 0; i < M; ++i)
    for (std::size_t j = i + 1; j < M; ++j)
      if (routes[i].code == routes[j].code) return false;
  return true;
}

template <class Step, std::size_t N, std::size_t M>
constexpr const Route<Step, N>* Find(const Route<Step, N> (&routes)[M], HintCode code) {
  for (const Route<Step, N>& r : routes)
    if (r.code == code) return &r;
  return nullptr;
}

inline int Value(const CUpdateHint& h, int which) {
  return which == 1 ? h.m_nValue1 : which == 2 ? h.m_nValue2 : h.m_nValue3;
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
  const Route<Step, N>* route = Find(routes, h.m_nCode);
  if (route == nullptr) return false;
  Run(*route, h, flags, each);
  return true;
}

}  // namespace hintroute
