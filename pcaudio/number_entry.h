#pragma once
// CNumberEntry: a track number typed digit by digit on the remote, between
// a minimum and a maximum; as many digits as the maximum has. A digit that
// could no longer lead to a number in range is refused.
#include <string>

class CNumberEntry {
 public:
  // 1, or 0 when refused (running, negative minimum, maximum below it).
  int Begin(int minimum, int maximum);
  // 1 when taken (the entry ends with its last digit), 0 when refused.
  // 10 counts as 0.
  int AddDigit(int digit);
  // The digits so far (leading zeros as blanks), then `first` for the first
  // free place and `other` for the rest; 0 when there is nothing to show.
  int Format(std::string* out, const char* first, const char* other) const;
  bool IsActive() const { return m_bActive; }
  int GetValue() const { return m_nValue; }
  int GetWidth() const { return m_nWidth; }
  void Clear() { m_bActive = false; }

 private:
  bool m_bActive = false;
  int m_nMin = 0, m_nMax = 0, m_nWidth = 0, m_nDigits = 0, m_nValue = 0;
};
