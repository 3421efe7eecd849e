#pragma once
// Lookups by id over the blocks of a table (the string and bitmap tables).
// The first row of an id wins, so a second row of one id would never be
// used: each block checks its own ids at compile time (IdsAreUnique), and
// tests/res checks the blocks together (RowIndex::Duplicates).
//
// The same two questions over any table of rows by a key member (a
// window's command table by its command): FindByKey and KeysAreUnique.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <vector>

namespace res {

// The first row of `rows` whose member `Key` equals `key`; nullptr when
// none has it.
template <auto Key, class Rows, class K>
constexpr auto FindByKey(const Rows& rows, const K& key) -> decltype(&*std::begin(rows)) {
  for (const auto& row : rows)
    if (row.*Key == key) return &row;
  return nullptr;
}

// True when no two rows share their member `Key`, for a static_assert
// beside a table.
template <auto Key, class Rows>
constexpr bool KeysAreUnique(const Rows& rows) {
  for (auto i = std::begin(rows); i != std::end(rows); ++i)
    for (auto j = std::next(i); j != std::end(rows); ++j)
      if ((*i).*Key == (*j).*Key) return false;
  return true;
}

// True when no two rows share an id, for a static_assert beside a block.
template <class Row, std::size_t N>
constexpr bool IdsAreUnique(const Row (&rows)[N]) {
  return KeysAreUnique<&Row::id>(rows);
}

// An index over blocks by id, built once, then a binary search per lookup.
// Where two rows share an id, the row of the earlier block (or the earlier
// row of one block) is found.
template <class Block>
class RowIndex {
 public:
  using Row = typename decltype(Block::rows)::value_type;

  explicit RowIndex(std::span<const Block* const> blocks) {
    for (const Block* block : blocks)
      for (const Row& row : block->rows) m_rows.push_back(&row);
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row* a, const Row* b) { return a->id < b->id; });
    for (std::size_t i = 1; i < m_rows.size(); ++i) {
      const int id = m_rows[i]->id;
      if (id == m_rows[i - 1]->id && (m_duplicates.empty() || m_duplicates.back() != id)) m_duplicates.push_back(id);
    }
  }

  // The row of an id, nullptr when no block has it.
  const Row* Find(int id) const {
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), id, [](const Row* r, int v) { return r->id < v; });
    return it != m_rows.end() && (*it)->id == id ? *it : nullptr;
  }

  // The ids defined more than once, ascending, each named once.
  const std::vector<int>& Duplicates() const { return m_duplicates; }

 private:
  std::vector<const Row*> m_rows;
  std::vector<int> m_duplicates;
};

}  // namespace res
