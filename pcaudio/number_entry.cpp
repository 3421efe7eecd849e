/*
 * Takes a number one digit at a time, checking after each key whether the digits still to come
 * could bring it into range; the entry ends itself at full width.
 */
#include "pcaudio/number_entry.h"

int CNumberEntry::Begin(int minimum, int maximum) {
  if (m_bActive || minimum < 0 || maximum < minimum) return 0;
  m_nMin = minimum;
  m_nMax = maximum;
  m_nWidth = 0;
  for (int v = maximum; v > 0; v /= 10) ++m_nWidth;
  m_bActive = true;
  m_nDigits = m_nValue = 0;
  return 1;
}

int CNumberEntry::AddDigit(int digit) {
  if (digit == 10) digit = 0;
  if (digit < 0 || digit > 9 || !m_bActive || m_nWidth == 0 || m_nDigits >= m_nWidth) return 0;
  const long long candidate = static_cast<long long>(m_nValue) * 10 + digit;
  long long smallest = candidate, largest = candidate;
  // Fill the free places with zeros and with nines to get the lowest and highest number still
  // reachable. For 1 to 25, a first digit 3 gives 30 to 39 and is refused, while 0 gives 0 to 9
  // and is taken.
  for (int i = m_nDigits + 1; i < m_nWidth; ++i) {
    smallest *= 10;
    largest = largest * 10 + 9;
  }
  if (largest < m_nMin || smallest > m_nMax) return 0;
  m_nValue = static_cast<int>(candidate);
  if (++m_nDigits == m_nWidth) m_bActive = false;
  return 1;
}

int CNumberEntry::Format(std::string* out, const char* first, const char* other) const {
  out->clear();
  if (m_nWidth == 0 || m_nDigits < 0 || m_nDigits > m_nWidth) return 0;
  std::string digits = m_nDigits > 0 ? std::to_string(m_nValue) : std::string();
  if (digits.size() < static_cast<std::size_t>(m_nDigits)) digits.insert(0, static_cast<std::size_t>(m_nDigits) - digits.size(), ' ');
  *out = digits;
  for (int i = m_nDigits; i < m_nWidth; ++i) *out += i == m_nDigits ? first : other;
  return 1;
}
