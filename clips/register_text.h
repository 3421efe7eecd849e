#pragma once
// The walk over the text of a clip register file: the keywords are looked
// for at every byte, a number is the next run of digits after its keyword,
// a text is what stands between the next two double quotes.
#include <cstdint>
#include <string>
#include <string_view>

class CRegisterTextWalker {
 public:
  explicit CRegisterTextWalker(std::string_view text) : m_text(text) {}
  bool AtEnd() const { return m_pos >= m_text.size(); }
  // True (and past the keyword) when the text here starts with it.
  bool Take(std::string_view keyword);
  void Next() { ++m_pos; }
  // Skips every byte that is no digit, then reads the digit run (0 when
  // none; values beyond the 32-bit range stop at its limit). With
  // `minusCounts`, a '-' among the skipped bytes makes the number negative.
  std::int32_t ReadNumber(bool minusCounts);
  // The bytes between the next double quote and the one after it.
  std::string ReadQuoted();

 private:
  std::string_view m_text;
  size_t m_pos = 0;
};

// "<keyword><value>\r\n" lines of a register file.
void AppendNumberLine(std::string* out, std::string_view keyword, std::int32_t value);
void AppendQuotedLine(std::string* out, std::string_view keyword, const std::string& value);
