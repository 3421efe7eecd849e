#pragma once
// The text-fit check of window tests: while a watch lives, every text that
// does not stand free is collected: one its box, the clip or the picture's
// edge cuts (a label too long or too tall for its place), one that lies over
// or touches something else drawn (another text, a face, a line, a control),
// a control standing on a line. Report() lists them, one a line, for a
// failure message.
//
//   tavtest::TextFitWatch fit;
//   ... open the window, show its states ...
//   EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/testing.h"

namespace tavtest {

class TextFitWatch {
 public:
  TextFitWatch() {
    plat::test::SetClippedTextHook([this](const plat::test::ClippedText& c) { m_clipped.push_back(c); });
  }
  ~TextFitWatch() { plat::test::SetClippedTextHook(nullptr); }
  TextFitWatch(const TextFitWatch&) = delete;
  TextFitWatch& operator=(const TextFitWatch&) = delete;

  const std::vector<plat::test::ClippedText>& Clipped() const { return m_clipped; }
  void Clear() { m_clipped.clear(); }

  // Each text once: "STEREO" needs 40x13 in 33x13 (window "Recording"), or
  // "A" meets a drawing under it at (112,40) (window "A-B Erase").
  std::string Report() const {
    std::ostringstream out;
    std::vector<std::string> seen;
    for (const auto& c : m_clipped) {
      std::ostringstream line;
      line << '"' << c.text << '"';
      if (c.meets.empty())
        line << " needs " << c.inkWidth << 'x' << c.inkHeight << " in " << (c.box.right - c.box.left) << 'x'
             << (c.box.bottom - c.box.top);
      else
        line << " meets " << c.meets << " at (" << c.box.left << ',' << c.box.top << ')';
      line << " (window \"" << c.title << "\")";
      bool known = false;
      for (const auto& s : seen) known = known || s == line.str();
      if (known) continue;
      seen.push_back(line.str());
      out << line.str() << '\n';
    }
    return out.str();
  }

 private:
  std::vector<plat::test::ClippedText> m_clipped;
};

}  // namespace tavtest
