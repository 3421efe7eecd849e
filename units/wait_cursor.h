#pragma once
// The document's wait cursor for the life of a scope (a long exchange with a
// unit). Without a document it does nothing.
#include "units/unit_document.h"

class CWaitCursor {
 public:
  explicit CWaitCursor(CUnitDocument* document) : m_pDocument(document) {
    if (m_pDocument != nullptr) m_pDocument->BeginWaitCursor();
  }
  ~CWaitCursor() {
    if (m_pDocument != nullptr) m_pDocument->EndWaitCursor();
  }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  CUnitDocument* m_pDocument;
};
