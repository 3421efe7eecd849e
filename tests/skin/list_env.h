#pragma once
// The owner of the list tests: a view window with a back buffer that
// forwards its mouse, wheel, timer and command messages to one list, a
// document that records the hints the lists send, and a list of rows held
// in memory.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/docview.h"
#include "skin/skin_list.h"
#include "tests/skin/skin_env.h"
#include "units/update_hint.h"

namespace skintest {

// Records every CUpdateHint the document broadcasts.
class HintLog : public plat::CView {
 public:
  struct Hint {
    int category;
    HintCode code;
    int v1, v2;
  };
  std::vector<Hint> hints;
  void OnUpdate(plat::CView*, std::intptr_t, const plat::CObject* pHint) override;
  int Count(HintCode code) const;
  const Hint* Last(HintCode code) const;
  void Clear() { hints.clear(); }
};

// The document of the tests, installed in the kit's context while it lives.
class TestDocument : public plat::CDocument {
 public:
  TestDocument();
  ~TestDocument() override;
  HintLog log;
};

// A view that owns a back buffer of its client area and drives one list.
class ListView : public TestWindow {
 public:
  Canvas back;
  CScrollList* list = nullptr;
  std::vector<plat::UINT> commands;
  ListView(int w, int h) : back(w, h, plat::RGB(0x2A, 0x2D, 0x32)), w_(w), h_(h) {}
  bool Open(int x = 40, int y = 40);
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) override;
  // Draws every row into the back buffer and shows it.
  void RedrawList();

 private:
  int w_, h_;
};

// Rows in memory. listmode::kTitle shows the title, kFileName the file
// name, kThird the third text; two-line modes show two of them.
class MemoryList : public CSkinListBase {
 public:
  struct Row {
    int state = 0;
    std::string title;
    std::string file;
    std::string third;
    int time = 0;
  };
  std::vector<Row> rows;
  int writes = 0;
  int failAt = 0;        // SetRowName on this row answers -8006
  bool editOnClick = false;
  int editKind = 2;      // what GetEditKind answers
  std::vector<int> editResults, pasteResults;
  int selectionChanges = 0;
  int updates = 0;       // BeginUpdate(1) calls

  MemoryList(plat::Window* view, plat::Dc* back, int count);
  void CountRows() override;
  void SetRowState(int row, int state) override;
  int GetRowState(int row) override;
  int SetRowName(int name, int row, const std::string& text, int pasting) override;
  int SetRowThirdText(int which, int row, const std::string& text, int pasting) override;
  void GetEditText(int row, int line, std::string* text) override;
  void GetLineText(int line, int row, std::string* text) override;
  void GetRowTexts(int row, std::string* first, std::string* second) override;
  void GetNumberText(int row, std::string* text) override;
  int GetRowTime(int row) override;
  bool IsSelectClick(int x, int y, int row) override;
  bool IsEditClick(int x, int y, int row) override;
  int GetEditKind(int row, int line) override;
  void ReportEditResult(int result) override { editResults.push_back(result); }
  void ReportPasteResult(int result) override { pasteResults.push_back(result); }
  void OnSelectionChanged() override { ++selectionChanges; }
  void BeginUpdate(int flag) override { updates += flag; }
  void DrawRow(int row, plat::Dc& dc, plat::RECT rc) override;
  void OnListEvent(const CUpdateHint& hint, int, int) override { HandleListKeyHint(hint); }

  // Rows whose selection bit is set.
  std::vector<int> Selected() const;
  std::string TextOf(int name, int row) const;
};

// Client point of the middle of a row's title cell.
plat::POINT TitlePoint(CSkinListBase& list, int row, int dy = 0);

}  // namespace skintest
