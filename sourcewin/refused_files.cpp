/*
 * Turns the paths of refused files into one message, a bare name per line up to a fixed count, and
 * shows it in a single box.
 */
#include "sourcewin/refused_files.h"

#include "app/error_message.h"
#include "platform/core/codepage.h"
#include "platform/ui/resources.h"

std::string CRefusedFiles::Text(const std::string& text) const {
  std::string out = text + "\n";
  const std::size_t shown = std::min(m_paths.size(), kNamesShown);
  for (std::size_t i = 0; i < shown; ++i) {
    const std::string& path = m_paths[i];
    const std::size_t slash = path.find_last_of('/');
    out += "\n" + plat::FileNameUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
  }
  if (m_paths.size() > shown) out += "\n(" + std::to_string(m_paths.size() - shown) + " more)";
  return out;
}

void CRefusedFiles::Tell(int stringId, unsigned style) {
  if (m_paths.empty()) return;
  const std::string text = Text(plat::ToUtf8(plat::LoadString(stringId)));
  // Emptied before the box opens, so a path added while it is up stays for the next call.
  m_paths.clear();
  CStackMarker().ShowErrorMessage(plat::Utf8{text}, style);
}
