#include "panes/tree_list.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

using namespace plat;

CTreeList::CTreeList(Window* owner, Dc* backBuffer) : CScrollList(owner, backBuffer) { m_nodes.resize(1); }

CTreeList::~CTreeList() = default;

namespace {

// A name as the store keeps it: up to its first NUL.
std::string_view Stored(std::string_view name) { return name.substr(0, name.find('\0')); }

}  // namespace

std::string_view CTreeList::NameOf(const Node& n) const {
  return std::string_view(m_nameBlocks[n.nameAt >> 16].get() + (n.nameAt & 0xFFFF));
}

std::uint32_t CTreeList::AppendName(std::string_view name) {
  const std::size_t need = name.size() + 1;
  if (m_nLastBlockUsed + need > kNameBlock) {
    if (m_nameBlocks.size() >= kMaxNameBlocks) return kNoName;
    // Room that is not written stays out of the program's memory until a
    // name is put there.
    m_nameBlocks.push_back(std::make_unique_for_overwrite<char[]>(std::max(need, kNameBlock)));
    m_nLastBlockUsed = 0;
  }
  char* at = m_nameBlocks.back().get() + m_nLastBlockUsed;
  std::memcpy(at, name.data(), name.size());
  at[name.size()] = '\0';
  // A name fits where it starts: it starts within the block's first
  // kNameBlock bytes (a name of a block of its own at 0).
  const auto where = static_cast<std::uint32_t>(((m_nameBlocks.size() - 1) << 16) | m_nLastBlockUsed);
  m_nLastBlockUsed += need;
  m_nNameBytes += need;
  return where;
}

void CTreeList::CompactNames() {
  const auto old = std::move(m_nameBlocks);
  m_nameBlocks.clear();
  m_nLastBlockUsed = kNameBlock;
  m_nNameBytes = 0;
  m_nUnusedNameBytes = 0;
  // The names take fewer blocks than before: each finds room.
  for (int i = 1; i <= m_nCount; ++i) {
    Node& n = m_nodes[i];
    n.nameAt = AppendName(old[n.nameAt >> 16].get() + (n.nameAt & 0xFFFF));
  }
}

CTreeNode CTreeList::GetNode(int i) const {
  CTreeNode out;
  if (!IsValid(i)) return out;
  const Node& n = m_nodes[i];
  out.expanded = n.expanded;
  out.level = n.level;
  out.row = n.row;
  out.firstChild = n.firstChild;
  out.nextSibling = n.nextSibling;
  out.kind = n.kind;
  out.record = n.record;
  out.name = NameOf(n);
  out.dbIndex = n.dbIndex;
  out.parent = n.parent;
  return out;
}

void CTreeList::SetNode(int i, const CTreeNode& node) {
  if (!IsValid(i) || node.kind < 0 || node.kind > kMaxKind || node.level < 0 || node.level > kMaxLevel) return;
  Node& n = m_nodes[i];
  n.expanded = node.expanded;
  n.level = static_cast<std::uint16_t>(node.level);
  n.row = node.row;
  n.firstChild = node.firstChild;
  n.nextSibling = node.nextSibling;
  n.kind = static_cast<std::uint8_t>(node.kind);
  n.record = node.record;
  n.dbIndex = node.dbIndex;
  n.parent = node.parent;
  SetNodeName(i, node.name);
}

void CTreeList::Reserve(int nodes) {
  if (nodes > 0) m_nodes.reserve(static_cast<std::size_t>(nodes) + 1);
}

int CTreeList::SubtreeEnd(int i) const {
  if (!IsValid(i)) return -1;
  const int level = m_nodes[i].level;
  int j = i;
  while (j < m_nCount && m_nodes[j + 1].level > level) ++j;
  return j;
}

int CTreeList::AddNode(int index, int where, int shown, int kind, int record, std::string_view name,
                       int dbIndex) {
  if (index < -1 || index > m_nCount || index == 0) return -1;
  if (index == -1 && m_nCount != 0) return -1;
  if (where != 0 && where != 1) return -2;
  if (kind < 0 || kind > kMaxKind) return -2;
  if (index > 0 && m_nodes[index].level + (where == 0 ? 1 : 0) > kMaxLevel) return -1;

  Node node;
  node.kind = static_cast<std::uint8_t>(kind);
  node.record = record;
  node.dbIndex = dbIndex;
  if (index == -1) {
    m_nCapacity = kGrowBy;
    m_nodes.reserve(kGrowBy + 1);
    node.level = 1;
    node.row = shown == 1 ? 1 : 0;
    node.nameAt = AppendName(Stored(name));
    if (node.nameAt == kNoName) return -1;
    m_nodes.resize(1);
    m_nodes.push_back(node);
    m_nCount = 1;
    m_nShown = node.row != 0 ? 1 : 0;
    return 1;
  }
  node.nameAt = AppendName(Stored(name));
  if (node.nameAt == kNoName) return -1;
  // The room the store counts grows by its steps; the array itself grows
  // as a vector does, so that a large fill copies it a few times only.
  if (m_nCount >= m_nCapacity) m_nCapacity += kGrowBy;

  int pos = 0;
  if (where == 0) {
    Node& parent = m_nodes[index];
    node.level = static_cast<std::uint16_t>(parent.level + 1);
    node.parent = index;
    // The child added last stands at the end of the list when it still is
    // a child of this node without a next sibling.
    const bool lastKnown = IsValid(m_nLastAdded) && m_nodes[m_nLastAdded].parent == index &&
                           m_nodes[m_nLastAdded].nextSibling == 0;
    const int last = lastKnown ? m_nLastAdded : GetLastChild(index);
    if (last > 0) {
      pos = SubtreeEnd(last) + 1;
      m_nodes[last].nextSibling = pos;
    } else {
      pos = index + 1;
      parent.firstChild = pos;
      if (shown == 1) parent.expanded = 1;
    }
  } else {
    Node& anchor = m_nodes[index];
    node.level = anchor.level;
    node.parent = anchor.parent;
    pos = SubtreeEnd(index) + 1;
    // An anchor inside its chain keeps the chain: the new node follows it.
    node.nextSibling = anchor.nextSibling;
    anchor.nextSibling = pos;
  }
  // Links of the nodes before pos that reach pos or beyond: only the
  // ancestors of the insertion point (their subtrees span it).
  for (int a = node.parent; a > 0; a = m_nodes[a].parent) {
    if (m_nodes[a].nextSibling >= pos) ++m_nodes[a].nextSibling;
  }
  if (node.nextSibling >= pos) ++node.nextSibling;
  node.row = shown == 1 ? 1 : 0;  // numbered below
  if (pos > m_nCount) m_nodes.push_back(node);
  else m_nodes.insert(m_nodes.begin() + pos, node);
  ++m_nCount;
  // Links of the later nodes that point at or beyond the new node.
  for (int j = pos + 1; j <= m_nCount; ++j) {
    Node& n = m_nodes[j];
    if (n.firstChild >= pos) ++n.firstChild;
    if (n.nextSibling >= pos) ++n.nextSibling;
    if (n.parent >= pos) ++n.parent;
  }
  if (shown == 1) {
    ++m_nShown;
    RenumberRows(pos);
  }
  m_nLastAdded = where == 0 ? pos : 0;
  return pos;
}

void CTreeList::RenumberRows(int from) {
  if (!IsValid(from)) return;
  // The rows before `from` stay as they are; numbering goes on from the
  // last shown node before it.
  int next = 1;
  for (int j = from - 1; j >= 1; --j) {
    if (m_nodes[j].row > 0) {
      next = m_nodes[j].row + 1;
      break;
    }
  }
  for (int j = from; j <= m_nCount; ++j) {
    if (m_nodes[j].row > 0) m_nodes[j].row = next++;
  }
}

int CTreeList::FindNodeByRow(int row) const {
  if (row <= 0) return 0;
  for (int i = 1; i <= m_nCount; ++i) {
    if (m_nodes[i].row == row) return i;
  }
  return 0;
}

int CTreeList::GetLastChild(int i) const {
  if (!IsValid(i)) return -1;
  int c = m_nodes[i].firstChild;
  if (c == 0) return 0;
  while (m_nodes[c].nextSibling != 0) c = m_nodes[c].nextSibling;
  return c;
}

int CTreeList::GetLastSibling(int i) const {
  if (!IsValid(i)) return -1;
  while (m_nodes[i].nextSibling != 0) i = m_nodes[i].nextSibling;
  return i;
}

int CTreeList::FindParent(int i) const {
  if (!IsValid(i)) return -1;
  return m_nodes[i].parent;
}

int CTreeList::FindShownParent(int i) const {
  if (!IsValid(i)) return -1;
  if (m_nodes[i].row == 0) return 0;
  return m_nodes[i].parent;
}

int CTreeList::SetExpanded(int i, bool collapse, bool redraw) {
  if (!IsValid(i)) return -1;
  Node& node = m_nodes[i];
  if (node.firstChild == 0) return 0;
  if (collapse ? node.expanded == 0 : node.expanded != 0) return -1;
  node.expanded = collapse ? 0 : 1;
  const int end = SubtreeEnd(i);
  int counted = 0;
  if (collapse) {
    for (int j = i + 1; j <= end; ++j) {
      if (m_nodes[j].row != 0) {
        m_nodes[j].row = 0;
        ++counted;
      }
    }
    m_nShown -= counted;
  } else if (node.row != 0) {
    // A hidden node (an ancestor collapsed) keeps its children hidden too.
    int hideBelow = INT_MAX;  // nodes deeper than this lie under a collapsed node
    for (int j = i + 1; j <= end; ++j) {
      Node& n = m_nodes[j];
      if (n.level > hideBelow) continue;
      hideBelow = INT_MAX;
      if (n.row == 0) {
        n.row = 1;  // numbered below
        ++counted;
      }
      if (n.expanded == 0) hideBelow = n.level;
    }
    m_nShown += counted;
  }
  RenumberRows(i);
  SyncRowCount(redraw);
  return 0;
}

void CTreeList::SyncRowCount(bool redraw) {
  if (GetScrollBar() == nullptr) {
    m_nTotal = m_nShown;
    return;
  }
  Dc* dc = GetDrawDC();
  if (dc == nullptr) {
    m_nTotal = m_nShown;
    return;
  }
  SetRowCount(*dc, m_nShown, redraw);
  EndDraw(dc);
}

void CTreeList::ToggleNode(int i) {
  if (i < 0) i = FindNodeByRow(m_nCurrentRow);
  if (!IsValid(i)) return;
  SetExpanded(i, m_nodes[i].expanded != 0, false);
  m_nShown = CountShownRows();
  SyncRowCount(true);
}

int CTreeList::GetNodeLevel(int i) const { return IsValid(i) ? m_nodes[i].level : -1; }
int CTreeList::GetNodeKind(int i) const { return IsValid(i) ? m_nodes[i].kind : -1; }
int CTreeList::GetNodeDbIndex(int i) const { return IsValid(i) ? m_nodes[i].dbIndex : -1; }
bool CTreeList::IsNodeExpanded(int i) const { return IsValid(i) && m_nodes[i].expanded != 0; }

std::string CTreeList::GetNodeName(int i) const { return IsValid(i) ? std::string(NameOf(m_nodes[i])) : kNotFound; }

void CTreeList::SetNodeName(int i, std::string_view name) {
  if (!IsValid(i)) return;
  name = Stored(name);
  Node& n = m_nodes[i];
  const std::size_t old = NameOf(n).size();
  if (name.size() <= old) {
    // A name no longer than the old one takes its place; the bytes after it
    // are left unused.
    char* at = m_nameBlocks[n.nameAt >> 16].get() + (n.nameAt & 0xFFFF);
    std::memmove(at, name.data(), name.size());
    at[name.size()] = '\0';
    m_nUnusedNameBytes += old - name.size();
  } else {
    const std::uint32_t at = AppendName(name);
    if (at == kNoName) return;
    n.nameAt = at;
    m_nUnusedNameBytes += old + 1;
  }
  if (m_nNameBytes > kNameBlock && m_nUnusedNameBytes * 2 > m_nNameBytes) CompactNames();
}

int CTreeList::SetChildName(std::string_view name, int childNo, int row) {
  if (row < 0) row = m_nCurrentRow;
  int i = FindNodeByRow(row);
  if (!IsValid(i)) return 0;
  if (childNo > 0) {
    int c = m_nodes[i].firstChild;
    for (int n = 1; n < childNo && c != 0; ++n) c = m_nodes[c].nextSibling;
    i = c;
  }
  SetNodeName(i, name);
  return 0;
}

int CTreeList::FindNodeByRecord(int dbIndex, int record) const {
  if (record < 0) return -1;
  for (int i = 1; i <= m_nCount; ++i) {
    const Node& n = m_nodes[i];
    if (n.record == record && (dbIndex == 3 || n.dbIndex == dbIndex)) return i;
  }
  return -1;
}

int CTreeList::GetShownAncestor(int i) const {
  if (m_nCurrentRow > m_nCount) return 1;
  if (i < 0) i = FindNodeByRow(m_nCurrentRow);
  if (!IsValid(i)) return i;
  while (i > 0 && m_nodes[i].row == 0 && m_nodes[i].level > 1) i = m_nodes[i].parent;
  return i;
}

int CTreeList::CountShownRows() const {
  int n = 0;
  for (int i = 1; i <= m_nCount; ++i) n += m_nodes[i].row != 0 ? 1 : 0;
  return n;
}

void CTreeList::Clear() {
  // The array's room is kept for the next fill (a rebuild reuses it).
  m_nodes.clear();
  m_nodes.resize(1);
  // The names' blocks go: a refill takes the same blocks back from the
  // heap.
  m_nameBlocks.clear();
  m_nLastBlockUsed = kNameBlock;
  m_nNameBytes = 0;
  m_nUnusedNameBytes = 0;
  m_nCount = 0;
  m_nCapacity = 0;
  m_nLastAdded = 0;
  m_nShown = 0;
  m_nCurrentRow = 1;
}

void CTreeList::OnLButtonDown(UINT flags, int x, int y) {
  const int row = HitTest(x, y);
  const int i = FindNodeByRow(row);
  if (IsValid(i)) {
    SetExpanded(i, m_nodes[i].expanded != 0, false);
    if (Dc* dc = GetDrawDC()) {
      RedrawRows(*dc);
      EndDraw(dc);
    }
  }
  CScrollList::OnLButtonDown(flags, x, y);
}

void CTreeList::DrawRow(int row, Dc& dc, RECT rc) {
  dc.FillSolidRect(rc, m_crBack);
  const int i = FindNodeByRow(row);
  if (!IsValid(i)) return;
  const Node& n = m_nodes[i];
  char text[512];
  std::snprintf(text, sizeof text, "i=%d,b=%d,c=%d %s", row, n.nextSibling, n.firstChild, NameOf(n).data());
  RECT box{rc.left + 50 * n.level, rc.top, rc.left + 50 * n.level + 500, rc.bottom};
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
