#pragma once
// The node store of the media trees: an outline of named nodes kept in one
// growable array in display order (pre-order: a node, its whole subtree,
// then its next sibling), with expand and collapse, the row numbers of the
// shown nodes and the lookups the trees need. It is a scroll list whose rows
// are the shown nodes.
//
// Indices are 1-based (element 0 is never used). Invariants kept through
// every add, expand and collapse:
// - shown nodes carry rows 1, 2, 3 ... in array order without gaps, hidden
//   nodes row 0, and the shown-row count equals the number of rows;
// - every firstChild and nextSibling names the same node before and after
//   an insertion (links at or beyond the insertion point move up by one).
// Bad indices never throw: lookups give -1 (or 0 when nothing is found),
// GetNodeName gives "Not Found!!", setters ignore them.
//
// A node is 32 bytes: its name lies in the store's blocks of names (each
// name ends at its first NUL), its kind is a small code (0-255) and its
// level fits in 16 bits; AddNode refuses a node that does not fit. The
// names' blocks are filled in turn and never moved, and a fill whose size
// is known takes the nodes' room at once (Reserve), so that a large fill
// copies nothing as it grows.
//
// User-interface thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skin/scroll_list.h"

// A node as the trees read and write it (GetNode, SetNode).
struct CTreeNode {
  std::uint8_t expanded = 0;
  int level = 0;
  int row = 0;          // 1-based shown row, 0 hidden
  int firstChild = 0;
  int nextSibling = 0;
  int kind = 0;
  int record = -1;
  std::string name;
  int dbIndex = 0;
  int parent = 0;       // the store's own back link (0 top level)
};

class CTreeList : public CScrollList {
 public:
  // The array grows by this many nodes at a time.
  static constexpr int kGrowBy = 550;
  static constexpr plat::COLORREF kBackground = 0x00B08379;
  static constexpr const char* kNotFound = "Not Found!!";

  CTreeList(plat::Window* owner, plat::Dc* backBuffer);
  ~CTreeList() override;

  // The largest kind code and level a node holds.
  static constexpr int kMaxKind = UINT8_MAX;
  static constexpr int kMaxLevel = UINT16_MAX;

  // where 0: last child of index; 1: next sibling of index; index -1 on an
  // empty store adds the first top-level node. Returns the new index, -1
  // for a bad index (or a node deeper than kMaxLevel), -2 for a bad
  // placement code or a kind outside 0-kMaxKind.
  int AddNode(int index, int where, int shown, int kind, int record, std::string_view name, int dbIndex);
  // Room for a fill of `nodes` nodes in all, taken at once (the counted
  // room, GetCapacity, still grows by its steps).
  void Reserve(int nodes);
  int FindNodeByRow(int row) const;
  int GetLastChild(int i) const;
  int GetLastSibling(int i) const;
  int FindParent(int i) const;
  int FindShownParent(int i) const;
  int Expand(int i) { return SetExpanded(i, false, true); }
  int Collapse(int i) { return SetExpanded(i, true, true); }
  int SetExpanded(int i, bool collapse, bool redraw);
  // i below 0: the node of the current row.
  void ToggleNode(int i);
  int GetNodeLevel(int i) const;
  int GetNodeKind(int i) const;
  int GetNodeDbIndex(int i) const;
  bool IsNodeExpanded(int i) const;
  std::string GetNodeName(int i) const;
  void SetNodeName(int i, std::string_view name);
  void ReplaceNodeName(std::string_view name, int i) { SetNodeName(i, name); }
  int SetChildName(std::string_view name, int childNo, int row);
  // dbIndex 3 matches any database.
  int FindNodeByRecord(int dbIndex, int record) const;
  int GetShownAncestor(int i) const;
  int CountShownRows() const;
  int GetNodeCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  int GetShownCount() const { return m_nShown; }
  void Clear();

  // A copy of node i (a default node for a bad index) and its write-back
  // (ignored for a node whose kind or level does not fit).
  CTreeNode GetNode(int i) const;
  void SetNode(int i, const CTreeNode& node);
  bool IsValid(int i) const { return i >= 1 && i <= m_nCount; }
  // The last node of i's subtree (i itself without children).
  int SubtreeEnd(int i) const;

  // The store's own click: toggles the node under the point.
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  // The diagnostic row (used where a tree does not draw its own).
  void DrawRow(int row, plat::Dc& dc, plat::RECT rowRect) override;

  virtual int GetCurrentRow() { return m_nCurrentRow; }

 protected:
  // Gives the shown nodes from `from` on consecutive rows.
  void RenumberRows(int from);
  // The scroll list's row count follows the shown-row count.
  void SyncRowCount(bool redraw);
  // Puts `name` after the last name; where it starts, or kNoName when the
  // blocks are all taken.
  std::uint32_t AppendName(std::string_view name);
  // Rewrites the names without the unused bytes, in node order.
  void CompactNames();

  // A node as the store keeps it: CTreeNode's fields in 32 bytes, its name
  // by where it starts: its block (high 16 bits) and its place in it.
  struct Node {
    std::int32_t row = 0;
    std::int32_t firstChild = 0;
    std::int32_t nextSibling = 0;
    std::int32_t parent = 0;
    std::int32_t record = -1;
    std::int32_t dbIndex = 0;
    std::uint32_t nameAt = 0;
    std::uint16_t level = 0;
    std::uint8_t kind = 0;
    std::uint8_t expanded = 0;
  };
  static_assert(sizeof(Node) == 32);

  std::string_view NameOf(const Node& n) const;

  // A block of names holds this many bytes; a longer name has a block of
  // its own. There are at most kMaxNameBlocks, so that no place of a name
  // is kNoName.
  static constexpr std::size_t kNameBlock = std::size_t{1} << 16;
  static constexpr std::size_t kMaxNameBlocks = (std::size_t{1} << 16) - 1;
  static constexpr std::uint32_t kNoName = UINT32_MAX;

  std::vector<Node> m_nodes;   // m_nodes[0] unused
  int m_nCount = 0;
  int m_nCapacity = 0;
  // The node last added as a child: a fill adds the children of a node one
  // after the other, each after the one before.
  int m_nLastAdded = 0;
  plat::COLORREF m_crBack = kBackground;
  // Every node's name, each ending in a NUL; the bytes used in the last
  // block; the bytes the names took in all and those of them no node uses
  // any more (names renamed to longer ones): the names are compacted when
  // these are half of them.
  std::vector<std::unique_ptr<char[]>> m_nameBlocks;
  std::size_t m_nLastBlockUsed = kNameBlock;
  std::size_t m_nNameBytes = 0;
  std::size_t m_nUnusedNameBytes = 0;
  int m_nShown = 0;
  int m_nCurrentRow = 1;
};
