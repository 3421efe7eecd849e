/*
 * Reads keyword and value text with a position that only moves forward, and writes lines of the
 * same form. A reader tries Take at the current position, calls Next on a miss, and after a hit
 * reads the value with ReadNumber or ReadQuoted.
 */
#include "clips/register_text.h"

#include <algorithm>
#include <limits>

bool CRegisterTextWalker::Take(std::string_view keyword) {
  if (m_pos >= m_text.size() || m_text[m_pos] != keyword.front()) return false;
  if (m_text.substr(m_pos, keyword.size()) != keyword) return false;
  m_pos += keyword.size();
  return true;
}

std::int32_t CRegisterTextWalker::ReadNumber(bool minusCounts) {
  bool negative = false;
  while (m_pos < m_text.size() && (m_text[m_pos] < '0' || m_text[m_pos] > '9')) {
    if (minusCounts && m_text[m_pos] == '-') negative = true;
    ++m_pos;
  }
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
    // Clamping at each digit keeps the product within 64 bits however long the run is: 99999999999
    // gives 2147483647, or -2147483647 after a counted minus.
    value = std::min(kLimit, value * 10 + (m_text[m_pos] - '0'));
    ++m_pos;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::string CRegisterTextWalker::ReadQuoted() {
  const size_t open = m_text.find('"', m_pos);
  if (open == std::string_view::npos) {
    m_pos = m_text.size();
    return {};
  }
  const size_t close = m_text.find('"', open + 1);
  // Without a closing quote the value runs to the end of the text, and the walk ends there.
  const size_t end = close == std::string_view::npos ? m_text.size() : close;
  std::string value(m_text.substr(open + 1, end - open - 1));
  m_pos = close == std::string_view::npos ? m_text.size() : close + 1;
  return value;
}

void AppendNumberLine(std::string* out, std::string_view keyword, std::int32_t value) {
  out->append(keyword);
  out->append(std::to_string(value));
  out->append("\r\n");
}

void AppendQuotedLine(std::string* out, std::string_view keyword, const std::string& value) {
  out->append(keyword);
  out->push_back('"');
  out->append(value);
  out->append("\"\r\n");
}
