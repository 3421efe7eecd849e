// The string and bitmap tables over the folders' blocks: one definition per
// id, every row found by its id, each folder's rows in its own block, and
// the ids that more than one folder asks for in the shared block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/resources.h"
#include "res/bitmap_table.h"
#include "res/row_index.h"
#include "res/string_table.h"

namespace {

using res::BitmapBlock;
using res::RowIndex;
using res::StringBlock;
using res::StringRow;

// The ids overlap on purpose. Id 10 is in the first and second blocks, and id 40 is in the second
// block and twice in the third. The rows are also out of id order, so a lookup may not rely on
// sorted input.
constexpr StringRow kFirst[] = {{30, "thirty"}, {10, "ten"}};
constexpr StringRow kSecond[] = {{20, "twenty"}, {10, "ten again"}, {40, "forty"}};
constexpr StringRow kThird[] = {{40, "forty again"}, {50, "fifty"}, {40, "forty thrice"}};
// This compile-time check looks inside one block only. It accepts kFirst and kSecond although both
// define 10; a clash between blocks only shows up in RowIndex::Duplicates.
static_assert(res::IdsAreUnique(kFirst) && res::IdsAreUnique(kSecond));
static_assert(!res::IdsAreUnique(kThird));

// Each case builds an index over its blocks in the given order. Order decides the winner of a
// shared id: {a, b} gives "ten" for 10, while {b, a} gives "ten again".
TEST(RowIndex, FindsTheRowsOfEveryBlockAndNamesTheIdsDefinedTwice) {
  const StringBlock a{"a", kFirst}, b{"b", kSecond}, c{"c", kThird};
  struct Case {
    const char* name;
    std::vector<const StringBlock*> blocks;
    int id;
    const char* text;  // nullptr: not found
    // Belongs to the whole index, not to the id looked up, so looking up 20 or 15 in {a, b} still
    // expects {10} here.
    std::vector<int> duplicates;
  } cases[] = {
      {"a row of the only block", {&a}, 30, "thirty", {}},
      {"a row of the later block", {&a, &b}, 20, "twenty", {10}},
      {"an id of two blocks: the earlier one's", {&a, &b}, 10, "ten", {10}},
      {"the same blocks the other way round", {&b, &a}, 10, "ten again", {10}},
      {"an id no block has", {&a, &b}, 15, nullptr, {10}},
      {"three rows of one id, named once", {&b, &c}, 40, "forty", {40}},
      {"the first of two rows in one block", {&c}, 40, "forty again", {40}},
      {"no blocks", {}, 10, nullptr, {}},
  };
  for (const Case& c : cases) {
    const RowIndex<StringBlock> index(c.blocks);
    const StringRow* row = index.Find(c.id);
    if (c.text == nullptr) {
      EXPECT_EQ(row, nullptr) << c.name;
    } else {
      // ASSERT leaves the test before the next line can read text through a null row.
      ASSERT_NE(row, nullptr) << c.name;
      EXPECT_STREQ(row->text, c.text) << c.name;
    }
    EXPECT_EQ(index.Duplicates(), c.duplicates) << c.name;
  }
}

// Returns the first block with this name, or nullptr if there is none. The name is a std::string
// so that == compares characters, not pointers.
template <class Block>
const Block* FindBlock(std::span<const Block* const> blocks, const std::string& name) {
  for (const Block* b : blocks)
    if (name == b->name) return b;
  return nullptr;
}

// Searches the block's own rows instead of an index, because the tests must know which block holds
// the id, not just that some block does. A null block holds nothing, so a missing block fails the
// expectation instead of crashing.
template <class Block>
bool BlockHas(const Block* block, int id) {
  if (block == nullptr) return false;
  for (const auto& row : block->rows)
    if (row.id == id) return true;
  return false;
}

TEST(ProgramTables, EveryIdIsDefinedOnceOverAllBlocksTheSharedBlockFirst) {
  // The blocks are indexed with [0] below, which needs at least one block in each table.
  ASSERT_FALSE(res::StringBlocks().empty());
  ASSERT_FALSE(res::BitmapBlocks().empty());
  EXPECT_STREQ(res::StringBlocks()[0]->name, "core");
  EXPECT_STREQ(res::BitmapBlocks()[0]->name, "core");
  // Strings and bitmaps are indexed apart, so one number may serve as both a string id and a
  // bitmap id.
  EXPECT_EQ(RowIndex<StringBlock>(res::StringBlocks()).Duplicates(), std::vector<int>{});
  EXPECT_EQ(RowIndex<BitmapBlock>(res::BitmapBlocks()).Duplicates(), std::vector<int>{});
}

// Lookups go through the program's installed tables, which ResEnv sets up before the tests run. If
// two blocks defined one id with different contents, the row that loses the lookup would fail here
// too.
TEST(ProgramTables, EveryRowIsFoundByItsIdAndDrawnAtItsSize) {
  for (const StringBlock* block : res::StringBlocks())
    for (const StringRow& row : block->rows) EXPECT_EQ(res::FindString(row.id), row.text) << block->name << " " << row.id;
  for (const BitmapBlock* block : res::BitmapBlocks())
    for (const res::BitmapRow& row : block->rows) {
      const plat::Bitmap b = plat::LoadBitmap(row.id);
      EXPECT_EQ(b.Width(), row.width) << block->name << " " << row.id;
      EXPECT_EQ(b.Height(), row.height) << block->name << " " << row.id;
    }
}

// A few of the ids each feature folder's code asks for: in that folder's
// block, so they come and go with the folder.
TEST(ProgramTables, AFeatureFoldersTextsAndPicturesAreInItsBlock) {
  struct Case {
    const char* folder;
    std::vector<int> strings;
    std::vector<int> bitmaps;
  } cases[] = {
      {"cdinfo", {61236, 63931}, {473, 2259, 2305}},
      {"clips", {2243, 63167, 63441}, {433, 2369, 24080}},
      {"hdunit", {63404, 63405}, {939, 940, 941}},
      {"mdedit", {61206, 63432}, {430, 571, 893, 900}},
      {"pcaudio", {63462, 63475}, {}},
      {"radio", {63471, 63483}, {560, 606, 2334}},
      {"recording", {61279, 63409}, {953, 2417, 2428}},
      {"timer", {61231, 63399}, {519, 525, 2482, 2496}},
  };
  // The added commas let a folder match only as a complete list entry: ",radio," is found in
  // ",radio,timer,", but a name that is just part of a longer one is not.
  const std::string leftOut = std::string(",") + TAVREL_LEFT_OUT + ",";
  for (const Case& c : cases) {
    if (leftOut.find(std::string(",") + c.folder + ",") != std::string::npos) {
      // A folder on the list must have no string block, and its ids are then skipped.
      EXPECT_EQ(FindBlock(res::StringBlocks(), c.folder), nullptr) << c.folder << " is left out of the build";
      continue;
    }
    const StringBlock* strings = FindBlock(res::StringBlocks(), c.folder);
    // EXPECT lets the loop go on after a missing block; BlockHas then reports each of its ids as
    // well.
    EXPECT_NE(strings, nullptr) << c.folder;
    for (int id : c.strings) EXPECT_TRUE(BlockHas(strings, id)) << c.folder << " " << id;
    // The bitmap block is looked up per id, so a folder that lists no bitmaps, such as pcaudio,
    // need not have one.
    for (int id : c.bitmaps) EXPECT_TRUE(BlockHas(FindBlock(res::BitmapBlocks(), c.folder), id)) << c.folder << " " << id;
  }
}

// Ids that a feature folder and another folder both ask for stay in the
// shared block, so that the other folder keeps them without the feature.
TEST(ProgramTables, IdsThatMoreThanOneFolderAsksForAreShared) {
  // These checks ignore TAVREL_LEFT_OUT: the shared ids must be in "core" whichever folders are
  // left out.
  const StringBlock* strings = FindBlock(res::StringBlocks(), "core");
  const BitmapBlock* bitmaps = FindBlock(res::BitmapBlocks(), "core");
  struct Case {
    // Only used in the failure message; nothing is looked up by it.
    const char* askers;
    std::vector<int> strings;
    std::vector<int> bitmaps;
  } cases[] = {
      {"the MD edit point bars and the hard-disk recording options", {}, {676, 677, 678, 679}},
      {"the CD-information and hard-disk dialogs", {}, {2293}},
      {"the tuner preset and timer dialogs", {}, {658, 659}},
      {"the clip editor and the source windows", {61250, 61265}, {469}},
      {"the small dialogs of the application, CD information, clips, MD edit and timer", {}, {435, 436, 443, 444}},
      {"the message popup and the easy bar", {}, {2309}},
      {"the MD edit and easy recording panels", {61209, 61211}, {}},
      {"the MD edit erase dialog and the hard-disk unit's tests", {63178}, {}},
      {"the music files and the source windows", {63174, 63177}, {}},
      {"the tuner and the source windows' panels", {61248, 63361}, {2239, 2244}},
  };
  for (const Case& c : cases) {
    for (int id : c.strings) EXPECT_TRUE(BlockHas(strings, id)) << c.askers << " " << id;
    for (int id : c.bitmaps) EXPECT_TRUE(BlockHas(bitmaps, id)) << c.askers << " " << id;
  }
}

}  // namespace
