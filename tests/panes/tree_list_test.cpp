// The media trees' node store: display order, row numbering and link
// stability through adds, expands and collapses, and its answers to bad
// indices.
#include "panes/tree_list.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds an outline from indented lines (one space per level below the
// first); a trailing '-' adds the node hidden.
void Fill(CTreeList& store, const std::string& outline) {
  std::istringstream in(outline);
  std::string line;
  std::vector<int> lastAt;  // last node index per level
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    int level = 0;
    while (line[level] == ' ') ++level;
    std::string name = line.substr(level);
    int shown = 1;
    if (name.back() == '-') {
      shown = 0;
      name.pop_back();
    }
    int index = 0;
    if (store.GetNodeCount() == 0) {
      index = store.AddNode(-1, 0, shown, 0, -1, name, 0);
    } else if (level == 0) {
      index = store.AddNode(lastAt[0], 1, shown, 0, -1, name, 0);
    } else {
      index = store.AddNode(lastAt[level - 1], 0, shown, 0, -1, name, 0);
    }
    ASSERT_GT(index, 0) << name;
    lastAt.resize(level + 1);
    lastAt[level] = index;
  }
}

// The shown nodes in row order, as "name@row".
std::string Shown(const CTreeList& store) {
  std::string out;
  for (int row = 1; row <= store.GetNodeCount(); ++row) {
    const int i = store.FindNodeByRow(row);
    if (i == 0) break;
    out += (out.empty() ? "" : " ") + store.GetNodeName(i);
  }
  return out;
}

// Each node's links by name, so that an insertion can be checked to keep
// every link naming the same node.
std::map<std::string, std::string> LinksByName(const CTreeList& store) {
  std::map<std::string, std::string> links;
  for (int i = 1; i <= store.GetNodeCount(); ++i) {
    const CTreeNode n = store.GetNode(i);
    links[n.name] = store.GetNodeName(n.firstChild) + "|" + store.GetNodeName(n.nextSibling);
  }
  return links;
}

// Display order, levels, forward links, gapless rows and the shown count.
void ExpectInvariants(const CTreeList& store) {
  int expectRow = 1;
  for (int i = 1; i <= store.GetNodeCount(); ++i) {
    const CTreeNode n = store.GetNode(i);
    SCOPED_TRACE(n.name);
    if (n.firstChild != 0) {
      EXPECT_EQ(n.firstChild, i + 1);
      EXPECT_EQ(store.GetNodeLevel(n.firstChild), n.level + 1);
    }
    if (n.nextSibling != 0) {
      EXPECT_EQ(n.nextSibling, store.SubtreeEnd(i) + 1);
      EXPECT_EQ(store.GetNodeLevel(n.nextSibling), n.level);
    }
    const int parent = store.FindParent(i);
    EXPECT_EQ(parent == 0 ? 1 : store.GetNodeLevel(parent) + 1, n.level);
    if (n.row != 0) {
      EXPECT_EQ(n.row, expectRow++);
    }
  }
  EXPECT_EQ(store.GetShownCount(), expectRow - 1);
  EXPECT_EQ(store.CountShownRows(), expectRow - 1);
}

constexpr const char* kDeep =
    "A\n"
    " B\n"
    "  C\n"
    "   D\n"
    "    E\n"
    "  F\n"
    " G\n"
    "H\n";

TEST(TreeList, EmptyStoreAnswersNothingAndTakesAFirstNode) {
  CTreeList store(nullptr, nullptr);
  EXPECT_EQ(store.FindNodeByRow(1), 0);
  EXPECT_EQ(store.GetNodeName(1), "Not Found!!");
  EXPECT_EQ(store.CountShownRows(), 0);
  EXPECT_EQ(store.GetCapacity(), 0);
  EXPECT_EQ(store.AddNode(-1, 0, 1, 5, 7, "first", 2), 1);
  const CTreeNode n = store.GetNode(1);
  EXPECT_EQ(n.level, 1);
  EXPECT_EQ(n.row, 1);
  EXPECT_EQ(n.expanded, 0);
  EXPECT_EQ(n.kind, 5);
  EXPECT_EQ(n.record, 7);
  EXPECT_EQ(n.dbIndex, 2);
  EXPECT_EQ(store.GetCapacity(), CTreeList::kGrowBy);
  EXPECT_EQ(store.GetCurrentRow(), 1);
}

TEST(TreeList, BadArgumentsAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    int index, where, kind, expected;
  } const cases[] = {
      {"index below -1", -2, 0, 0, -1},
      {"index above the count", 9, 0, 0, -1},
      {"index 0", 0, 1, 0, -1},
      {"-1 on a filled store", -1, 0, 0, -1},
      {"placement 2", 1, 2, 0, -2},
      {"placement -1", 1, -1, 0, -2},
      {"kind above a node's codes", 1, 0, CTreeList::kMaxKind + 1, -2},
      {"kind below 0", 1, 1, -1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTreeList store(nullptr, nullptr);
    Fill(store, kDeep);
    const auto before = LinksByName(store);
    EXPECT_EQ(store.AddNode(c.index, c.where, 1, c.kind, -1, "X", 0), c.expected);
    EXPECT_EQ(store.GetNodeCount(), 8);
    EXPECT_EQ(LinksByName(store), before);
    ExpectInvariants(store);
  }
  CTreeList store(nullptr, nullptr);
  Fill(store, kDeep);
  for (int bad : {-5, 0, 9}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(store.GetLastChild(bad), -1);
    EXPECT_EQ(store.GetLastSibling(bad), -1);
    EXPECT_EQ(store.FindParent(bad), -1);
    EXPECT_EQ(store.GetNodeLevel(bad), -1);
    EXPECT_EQ(store.GetNodeKind(bad), -1);
    EXPECT_EQ(store.GetNodeDbIndex(bad), -1);
    EXPECT_EQ(store.SetExpanded(bad, true, false), -1);
    EXPECT_EQ(store.GetNodeName(bad), "Not Found!!");
    store.SetNodeName(bad, "ignored");
  }
  EXPECT_EQ(Shown(store), "A B C D E F G H");
}

TEST(TreeList, LookupsFollowTheOutline) {
  CTreeList store(nullptr, nullptr);
  Fill(store, kDeep);
  // A=1 B=2 C=3 D=4 E=5 F=6 G=7 H=8
  EXPECT_EQ(store.GetLastChild(1), 7);
  EXPECT_EQ(store.GetLastChild(5), 0);
  EXPECT_EQ(store.GetLastSibling(2), 7);
  EXPECT_EQ(store.GetLastSibling(8), 8);
  EXPECT_EQ(store.FindParent(6), 2);
  EXPECT_EQ(store.FindParent(8), 0);
  EXPECT_EQ(store.SubtreeEnd(2), 6);
  EXPECT_EQ(store.FindNodeByRow(6), 6);
  ExpectInvariants(store);
}

TEST(TreeList, AddingKeepsDisplayOrderRowsAndLinks) {
  struct Case {
    const char* name;
    const char* outline;
    const char* parent;  // the node the new one goes under (where 0) or after (where 1)
    int where;
    int shown;
    const char* expectShown;
  } const cases[] = {
      // Behind B's whole subtree (C, D, E, F), so G and H move up.
      {"last child after a deep subtree", kDeep, "A", 0, 1, "A B C D E F G X H"},
      {"child of a leaf marks it expanded, later rows shift", kDeep, "E", 0, 1, "A B C D E X F G H"},
      {"hidden child of a leaf", kDeep, "E", 0, 0, "A B C D E F G H"},
      {"sibling after a subtree", kDeep, "H", 1, 1, "A B C D E F G H X"},
      {"sibling inside a chain", kDeep, "B", 1, 1, "A B C D E F X G H"},
      {"hidden child of a collapsed parent", "A\n B-\n C-\nD\n", "A", 0, 0, "A D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTreeList store(nullptr, nullptr);
    Fill(store, c.outline);
    int anchor = 0;
    for (int i = 1; i <= store.GetNodeCount(); ++i)
      if (store.GetNodeName(i) == c.parent) anchor = i;
    std::vector<int> rowsBefore;
    for (int i = 1; i <= store.GetNodeCount(); ++i) rowsBefore.push_back(store.GetNode(i).row);
    const auto before = LinksByName(store);
    const int added = store.AddNode(anchor, c.where, c.shown, 0, -1, "X", 0);
    ASSERT_GT(added, 0);
    EXPECT_EQ(Shown(store), c.expectShown);
    ExpectInvariants(store);
    // Every earlier link still names the same node, apart from the one
    // that now names X.
    auto after = LinksByName(store);
    after.erase("X");
    int changed = 0;
    for (const auto& [name, links] : before) changed += after[name] != links ? 1 : 0;
    EXPECT_EQ(changed, 1);
    if (c.shown == 0) {
      std::vector<int> rows;
      for (int i = 1; i <= store.GetNodeCount(); ++i)
        if (i != added) rows.push_back(store.GetNode(i).row);
      EXPECT_EQ(rows, rowsBefore);
    }
  }
  CTreeList store(nullptr, nullptr);
  Fill(store, kDeep);
  const int x = store.AddNode(5, 0, 1, 0, -1, "X", 0);
  EXPECT_TRUE(store.IsNodeExpanded(5));
  EXPECT_EQ(store.FindParent(x), 5);
}

TEST(TreeList, ChildrenAddedInTurnUnderTwoNodesEachGoLast) {
  CTreeList store(nullptr, nullptr);
  Fill(store, kDeep);
  auto indexOf = [&](const std::string& name) {
    for (int i = 1; i <= store.GetNodeCount(); ++i)
      if (store.GetNodeName(i) == name) return i;
    return 0;
  };
  for (const char* add : {"B:X", "G:Y", "B:Z", "B:W", "A:V", "G:U"}) {
    const std::string spec = add;
    ASSERT_GT(store.AddNode(indexOf(spec.substr(0, 1)), 0, 1, 0, -1, spec.substr(2), 0), 0) << add;
    ExpectInvariants(store);
  }
  EXPECT_EQ(Shown(store), "A B C D E F X Z W G Y U V H");
}

TEST(TreeList, CollapseHidesEveryLevelAndExpandRestoresOnlyExpandedSubtrees) {
  CTreeList store(nullptr, nullptr);
  Fill(store, kDeep);
  // C (3) collapsed first: its child D and grandchild E were shown, so the
  // count drops by two.
  ASSERT_EQ(store.Collapse(3), 0);
  EXPECT_EQ(Shown(store), "A B C F G H");
  EXPECT_EQ(store.GetShownCount(), 6);
  ExpectInvariants(store);
  // A three levels above E: everything under A goes; only the four shown
  // nodes below A count.
  ASSERT_EQ(store.Collapse(1), 0);
  EXPECT_EQ(Shown(store), "A H");
  EXPECT_EQ(store.GetShownCount(), 2);
  EXPECT_EQ(store.GetTotalRows(), 2);  // the list's rows follow
  ExpectInvariants(store);
  // Expanding A shows B, C, F, G but not the subtree of the collapsed C.
  ASSERT_EQ(store.Expand(1), 0);
  EXPECT_EQ(Shown(store), "A B C F G H");
  ExpectInvariants(store);
  ASSERT_EQ(store.Expand(3), 0);
  EXPECT_EQ(Shown(store), "A B C D E F G H");
  ExpectInvariants(store);

  // Repeats and leaves.
  EXPECT_EQ(store.Expand(1), -1);
  EXPECT_EQ(store.Collapse(5), 0);  // E has no children
  EXPECT_EQ(Shown(store), "A B C D E F G H");
  store.ToggleNode(8);  // H has none either
  EXPECT_EQ(Shown(store), "A B C D E F G H");
  ASSERT_EQ(store.Collapse(2), 0);
  EXPECT_EQ(store.Collapse(2), -1);

  EXPECT_EQ(Shown(store), "A B G H");
  ExpectInvariants(store);
  store.ToggleNode(2);
  EXPECT_EQ(Shown(store), "A B C D E F G H");
  ExpectInvariants(store);
}

TEST(TreeList, ExpandingAHiddenNodeKeepsItsChildrenHidden) {
  CTreeList store(nullptr, nullptr);
  Fill(store, "A\n B-\n  C-\nD\n");
  // A's children were added hidden, so A stays collapsed.
  EXPECT_FALSE(store.IsNodeExpanded(1));
  EXPECT_EQ(store.Expand(2), 0);
  EXPECT_EQ(Shown(store), "A D");
  ExpectInvariants(store);
  EXPECT_EQ(store.Expand(1), 0);
  EXPECT_EQ(Shown(store), "A B C D");
  ExpectInvariants(store);
}

TEST(TreeList, NamesRecordsAndAncestors) {
  CTreeList store(nullptr, nullptr);
  store.AddNode(-1, 0, 1, 5, 10, "Folder", 1);
  store.AddNode(1, 0, 1, 4, 11, "Album", 2);
  store.AddNode(1, 0, 1, 4, 12, "Other", 2);
  EXPECT_EQ(store.FindNodeByRecord(2, 11), 2);
  EXPECT_EQ(store.FindNodeByRecord(1, 11), -1);
  EXPECT_EQ(store.FindNodeByRecord(3, 12), 3);  // any database
  EXPECT_EQ(store.FindNodeByRecord(3, -1), -1);
  store.SetChildName("Second", 2, 1);
  EXPECT_EQ(store.GetNodeName(3), "Second");
  store.SetChildName("Top", 0, 1);
  EXPECT_EQ(store.GetNodeName(1), "Top");
  store.Collapse(1);
  EXPECT_EQ(store.GetShownAncestor(3), 1);
  EXPECT_EQ(store.GetShownAncestor(1), 1);
  EXPECT_EQ(store.FindShownParent(3), 0);
  store.Clear();
  EXPECT_EQ(store.GetNodeCount(), 0);
  EXPECT_EQ(store.GetCapacity(), 0);
  EXPECT_EQ(store.GetShownCount(), 0);
}

// The names share the store's blocks: a rename, shorter or longer, changes
// that node's name alone, through the compaction of the names renamed
// away, a name longer than a block, and a refill.
TEST(TreeList, ARenameChangesThatNameAloneWhereverTheNamesLie) {
  CTreeList store(nullptr, nullptr);
  std::vector<std::string> expected{"", "root"};  // by node, [0] unused
  store.AddNode(-1, 0, 1, 0, -1, expected[1], 0);
  // Names of more than one block.
  constexpr int kNodes = 3000;
  for (int i = 2; i <= kNodes; ++i) {
    expected.push_back("Album number " + std::to_string(i) + " of many");
    ASSERT_EQ(store.AddNode(1, 0, 1, 4, i, expected.back(), 0), i);
  }
  auto expectAll = [&] {
    ASSERT_EQ(store.GetNodeCount(), static_cast<int>(expected.size()) - 1);
    for (int i = 1; i < static_cast<int>(expected.size()); ++i) ASSERT_EQ(store.GetNodeName(i), expected[i]) << i;
  };
  expectAll();
  struct Rename {
    const char* what;
    int node;
    std::string name, shown;
  } const renames[] = {
      {"shorter", 5, "short", "short"},
      {"longer than the shortened one", 5, "now a much longer name than the first", "now a much longer name than the first"},
      {"empty", 6, "", ""},
      {"as long as before", 7, "Album number 7 OF MANY", "Album number 7 OF MANY"},
      {"longer than a block", 8, std::string(70000, 'x'), std::string(70000, 'x')},
      {"short again after a block of its own", 8, "eight", "eight"},
      {"cut at a NUL", 9, std::string("cut\0off", 7), "cut"},
      {"the first node", 1, "a new name for the root", "a new name for the root"},
      {"the last node", kNodes, "last", "last"},
  };
  for (const Rename& r : renames) {
    SCOPED_TRACE(r.what);
    store.SetNodeName(r.node, r.name);
    expected[static_cast<std::size_t>(r.node)] = r.shown;
    expectAll();
  }
  // Every node renamed longer, shorter and longer again: the bytes renamed
  // away pass half of the names, which are compacted meanwhile.
  for (const char* form : {"a longer name for node number ", "n", "a longer name again for node "}) {
    SCOPED_TRACE(form);
    for (int i = 1; i <= kNodes; ++i) {
      expected[static_cast<std::size_t>(i)] = form + std::to_string(i);
      store.SetNodeName(i, expected[static_cast<std::size_t>(i)]);
    }
    expectAll();
  }
  store.SetChildName("a child by its number", 2, 1);
  expected[3] = "a child by its number";
  expected.push_back("added last");
  ASSERT_GT(store.AddNode(1, 0, 1, 4, 0, expected.back(), 0), 0);
  expectAll();
  ExpectInvariants(store);
  store.Clear();
  Fill(store, kDeep);
  EXPECT_EQ(Shown(store), "A B C D E F G H");
  EXPECT_EQ(store.GetNode(3).name, "C");
}

TEST(TreeList, GrowsBy550Nodes) {
  CTreeList store(nullptr, nullptr);
  store.AddNode(-1, 0, 1, 0, -1, "root", 0);
  for (int i = 2; i <= 550; ++i) store.AddNode(1, 0, 1, 0, i, "n" + std::to_string(i), 0);
  EXPECT_EQ(store.GetCapacity(), 550);
  store.AddNode(1, 0, 1, 0, 551, "n551", 0);
  EXPECT_EQ(store.GetCapacity(), 1100);
  EXPECT_EQ(store.GetNodeCount(), 551);
  for (int i = 552; i <= 1101; ++i) store.AddNode(i / 2, 0, 1, 0, i, "n" + std::to_string(i), 0);
  EXPECT_EQ(store.GetCapacity(), 1650);
  ExpectInvariants(store);
}

}  // namespace
