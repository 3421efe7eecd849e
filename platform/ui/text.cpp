// Fonts by face and GDI height, and the text calls of the device context.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QVarLengthArray>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "platform/core/codepage.h"
#include "platform/ui/ui_private.h"
#include "platform/ui/utf8_text.h"

namespace plat {
namespace detail {

QString ToQString(const std::string& bytes) {
  if (bytes.empty()) return QString();
  return QString::fromStdString(ToUtf8(bytes));
}

std::string FromQString(const QString& s) {
  if (s.isEmpty()) return std::string();
  return FromUtf8(s.toStdString());
}

namespace {

QString MapFace(const QString& face) {
  const QString f = face.trimmed();
  if (f.isEmpty() || f.compare("System", Qt::CaseInsensitive) == 0 ||
      f.compare("Arial", Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Sans");
  // The desktop's interface face of that system sets its Latin letters at
  // Arial's widths (file names, times); its Japanese comes from the Gothic
  // face that every font falls back to.
  if (f.compare("MS UI Gothic", Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Sans");
  if (f.contains("Gothic", Qt::CaseInsensitive) || f.contains(QStringLiteral("ゴシック")))
    return QStringLiteral("IPAPGothic");
  return f;  // the font configuration finds the nearest installed family
}

}  // namespace

QFont MakeQFont(const LogFont& lf, TextMetric* tm) {
  QFont f;
  QString family = MapFace(ToQString(lf.lfFaceName));
  // Double-byte titles fall back to the Japanese face.
  f.setFamilies({family, QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  f.setStyleStrategy(QFont::PreferAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(lf.lfWeight, 100, 900);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(lf.lfItalic);
  f.setUnderline(lf.lfUnderline);
  f.setStrikeOut(lf.lfStrikeOut);
  int px;
  if (lf.lfHeight < 0) {
    px = -lf.lfHeight;  // character height
  } else if (lf.lfHeight > 0) {
    // Cell height: the largest character height whose ascent plus descent,
    // as drawn (whole pixels), is not more than the value.
    QFont probe = f;
    probe.setPixelSize(1000);
    QFontMetricsF m(probe);
    double cell = m.ascent() + m.descent();
    px = cell > 0 ? static_cast<int>(std::lround(lf.lfHeight * 1000.0 / cell)) : lf.lfHeight;
    for (; px > 1; --px) {
      probe.setPixelSize(px);
      const QFontMetrics drawn(probe);
      if (drawn.ascent() + drawn.descent() <= lf.lfHeight) break;
    }
  } else {
    px = 13;
  }
  f.setPixelSize(std::max(px, 1));
  if (tm) {
    QFontMetrics m(f);
    tm->tmAscent = m.ascent();
    tm->tmDescent = m.descent();
    tm->tmHeight = m.ascent() + m.descent();
    tm->tmInternalLeading = std::max(0, tm->tmHeight - f.pixelSize());
    tm->tmExternalLeading = std::max(0, m.leading());
    tm->tmAveCharWidth = m.averageCharWidth();
    tm->tmMaxCharWidth = m.maxWidth();
    tm->tmWeight = weight;
  }
  return f;
}

const Font& DefaultFont() {
  // Kept for the whole process: fonts must not outlive the font system at exit.
  static const Font* f = new Font(Font::Default());
  return *f;
}

}  // namespace detail

using namespace detail;

Font::Font() = default;

Font Font::Create(const LogFont& lf) {
  Font f;
  f.d_ = std::make_shared<FontData>();
  f.d_->lf = lf;
  f.d_->font = MakeQFont(lf, &f.d_->tm);
  return f;
}

Font Font::Create(int height, int weight, const std::string& face, bool italic, bool underline,
                  int charset) {
  LogFont lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfFaceName = face;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfCharSet = charset;
  return Create(lf);
}

Font Font::Default() { return Create(-12, FW_NORMAL, "Arial"); }

bool Font::IsNull() const { return !d_; }
LogFont Font::GetLogFont() const { return d_ ? d_->lf : LogFont(); }

std::string Font::ResolvedFamily() const {
  if (!d_) return std::string();
  return QFontInfo(d_->font).family().toStdString();
}

void Font::DeleteObject() { d_.reset(); }

// ------------------------------------------------------------------- text
namespace {

struct TextLayout {
  const FontData* font;
  QFontMetrics fm;
  int tabWidth;  // pixels; 0 = tabs not expanded
  explicit TextLayout(const FontData* f, int tabPx) : font(f), fm(f->font), tabWidth(tabPx) {}

  int Width(const QString& s) const {
    if (tabWidth <= 0 || !s.contains('\t')) return Advance(s);
    int x = 0;
    const auto parts = s.split('\t');
    for (int i = 0; i < parts.size(); ++i) {
      x += Advance(parts[i]);
      if (i + 1 < parts.size()) x = (x / tabWidth + 1) * tabWidth;
    }
    return x;
  }

  int Advance(const QString& s) const {
    std::lock_guard<std::mutex> g(font->widthLock);
    if (auto it = font->widths.constFind(s); it != font->widths.constEnd()) return *it;
    const int w = fm.horizontalAdvance(s);
    Keep(font->widths, s, w);
    return w;
  }

  // What a font keeps of the texts it measured or shaped: a bounded count,
  // emptied when full (the texts of a repaint come back at once).
  template <typename T>
  static void Keep(QHash<QString, T>& kept, const QString& s, const T& value) {
    constexpr qsizetype kKept = 2048;
    if (kept.size() >= kKept) kept.clear();
    kept.insert(s, value);
  }

  // The glyphs of a text without tabs as one line, placed on a baseline at
  // y 0: shaped once, then drawn as they are.
  QList<QGlyphRun> Shaped(const QString& s) const {
    {
      std::lock_guard<std::mutex> g(font->widthLock);
      if (auto it = font->shaped.constFind(s); it != font->shaped.constEnd()) return *it;
    }
    QTextLayout layout(s, font->font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    const qreal ascent = line.isValid() ? line.ascent() : 0;
    for (QGlyphRun& run : runs) {
      QList<QPointF> at = run.positions();
      for (QPointF& p : at) p.ry() -= ascent;
      run.setPositions(at);
    }
    std::lock_guard<std::mutex> g(font->widthLock);
    Keep(font->shaped, s, runs);
    return runs;
  }
};

QString StripPrefix(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

// Cuts the line so that it fits with "..." at its end.
QString EndEllipsis(const TextLayout& lay, const QString& line, int avail) {
  if (lay.Width(line) <= avail) return line;
  const QString dots = QStringLiteral("...");
  int n = line.size();
  while (n > 0) {
    --n;
    if (n > 0 && line[n].isLowSurrogate()) --n;
    QString cand = line.left(n) + dots;
    if (lay.Width(cand) <= avail) return cand;
  }
  return dots;
}

QStringList WrapWords(const TextLayout& lay, const QString& para, int avail) {
  QStringList lines;
  QString cur;
  int i = 0;
  while (i < para.size()) {
    int j = i;
    while (j < para.size() && para[j] != ' ') ++j;
    QString word = para.mid(i, j - i);
    QString cand = cur.isEmpty() ? word : cur + ' ' + word;
    if (!cur.isEmpty() && lay.Width(cand) > avail) {
      lines << cur;
      cur = word;
    } else {
      cur = cand;
    }
    // A word longer than the line is broken where it no longer fits.
    while (lay.Width(cur) > avail && cur.size() > 1) {
      int k = cur.size() - 1;
      while (k > 1 && lay.Width(cur.left(k)) > avail) --k;
      lines << cur.left(k);
      cur = cur.mid(k);
    }
    i = j + 1;
  }
  lines << cur;
  return lines;
}

void DrawLine(QPainter& p, const TextLayout& lay, const QString& s, int x, int baseline) {
  if (lay.tabWidth <= 0 || !s.contains('\t')) {
    const QFont& f = lay.font->font;
    if (f.underline() || f.strikeOut() || f.overline()) {
      p.drawText(x, baseline, s);
      return;
    }
    for (const QGlyphRun& run : lay.Shaped(s)) p.drawGlyphRun(QPointF(x, baseline), run);
    return;
  }
  int cx = 0;
  const auto parts = s.split('\t');
  for (int i = 0; i < parts.size(); ++i) {
    p.drawText(x + cx, baseline, parts[i]);
    cx += lay.Advance(parts[i]);
    if (i + 1 < parts.size()) cx = (cx / lay.tabWidth + 1) * lay.tabWidth;
  }
}

}  // namespace

SIZE Dc::GetTextExtent(const std::string& text) const {
  const FontData* f = s_->font.data().get();
  return SIZE{TextLayout(f, 0).Advance(ToQString(text)), f->tm.tmHeight};
}

bool Dc::GetTextMetrics(TextMetric* tm) const {
  *tm = s_->font.data()->tm;
  return true;
}

namespace {

// The pixels a line's glyphs cover, drawn from x on the baseline: the
// blanks around the text have none.
QRect InkOf(const TextLayout& lay, const QString& s, int x, int baseline) {
  qsizetype first = 0;
  while (first < s.size() && s[first].isSpace()) ++first;
  qsizetype end = s.size();
  while (end > first && s[end - 1].isSpace()) --end;
  if (first == end) return QRect();
  const int lead = first > 0 ? lay.Advance(s.left(first)) : 0;
  return lay.fm.tightBoundingRect(s.mid(first, end - first)).translated(x + lead, baseline);
}

// The part of the picture where drawing shows: `area`, and outside the part
// a paint repaints, the picture as it was shown.
QRegion MayShow(const DcState& st, const QRegion& area, const QRect& box) {
  if (!st.hasRepaint) return area;
  const QImage* t = st.Target();
  return area + ((QRegion(box) & (t ? t->rect() : QRect())) - st.repaint);
}

// Whether the ink lies whole in `shown`; a glyph's bearing may reach a pixel
// past it at the left and right without anyone seeing the loss.
bool InkShown(const QRect& ink, const QRegion& shown) {
  if (ink.isEmpty()) return true;
  const QRegion lost = QRegion(ink) - shown;
  return lost.isEmpty() || (lost & QRegion(ink.adjusted(1, 0, -1, 0))).isEmpty();
}

// Whether a text is cut: by the room it was given (`room`), or by the clip
// or the picture's edge while a part of it shows (a text drawn wholly out
// of sight, as a part laid out beyond its window, shows nothing to cut).
bool InkCut(const DcState& st, QRect ink, const QRegion& room) {
  if (!InkShown(ink, room)) return true;
  const QRegion visible = MayShow(st, st.Drawable(), ink);
  if (st.fieldTexts) {
    const QRect v = visible.boundingRect();
    ink = QRect(QPoint(std::max(ink.left(), v.left()), ink.top()), QPoint(std::min(ink.right(), v.right()), ink.bottom()));
  }
  return visible.intersects(ink) && !InkShown(ink, visible);
}

bool TextOutString(DcState* st, int x, int y, const QString& s) {
  QImage* t = st->Target();
  if (!t) return false;
  const FontData* f = st->font.data().get();
  const TextLayout lay(f, 0);
  QRect box(x, y, lay.Advance(s), f->tm.tmHeight);
  bool record = RecordingTexts() && !st->Hidden();
  const QRegion drawable = st->Drawable();
  if (record && st->bkMode == OPAQUE) NoteDrawn(*st, QRegion(box) & drawable, Drawn::kCover, ToQRgb(st->bk));
  QPainter p(t);
  p.setClipRegion(drawable);
  if (st->bkMode == OPAQUE) p.fillRect(box, QColor(ToQRgb(st->bk)));
  TextItem item;
  item.box = box;
  item.text = s;
  // None of its glyphs may show: the record of what shows there stays.
  if (record) item.ink = InkOf(lay, s, x, y + f->tm.tmAscent);
  if (record && !item.ink.isEmpty() && !drawable.intersects(item.ink)) record = false;
  if (record) {
    item.colour = ToQRgb(st->text) | 0xFF000000u;
    item.field = st->fieldTexts;
    LookUnderText(*st, item);
    item.clipped = InkCut(*st, item.ink, QRegion(item.ink));
  }
  p.setFont(f->font);
  p.setPen(QColor(ToQRgb(st->text)));
  DrawLine(p, lay, s, x, y + f->tm.tmAscent);
  p.end();
  st->Touch(box.intersected(t->rect()));
  if (record) {
    if (item.clipped) NoteClipped(s, box, item.ink.width(), item.ink.height());
    NoteText(*st, std::move(item));
  }
  return true;
}

int DrawTextString(DcState* s_, QString s, RECT* rect, UINT flags, const DrawTextParams* params) {
  if (!rect) return 0;
  const FontData* f = s_->font.data().get();
  if (!(flags & DT_NOPREFIX)) s = StripPrefix(s);
  int tabChars = 0;
  if (flags & DT_EXPANDTABS) {
    tabChars = params ? params->iTabLength : ((flags & DT_TABSTOP) ? ((flags >> 8) & 0xFF) : 8);
    if (tabChars <= 0) tabChars = 8;
  }
  TextLayout lay(f, tabChars * f->tm.tmAveCharWidth);
  const int leftMargin = params ? params->iLeftMargin : 0;
  const int rightMargin = params ? params->iRightMargin : 0;
  const int left = rect->left + leftMargin;
  const int right = rect->right - rightMargin;
  const int avail = right - left;
  int lineH = f->tm.tmHeight + ((flags & DT_EXTERNALLEADING) ? f->tm.tmExternalLeading : 0);

  // A text whose box lies wholly outside what may be drawn (most texts of
  // a partial repaint) is not laid out: its height is known without it,
  // unless words wrap. Recorded texts are laid out all the same.
  // A text drawn past its box shows within the clip all the same: none of
  // it shows when nothing of the picture may be drawn.
  const bool unseen = (flags & DT_NOCLIP) ? !s_->Bounds().isEmpty() && s_->Area(s_->Bounds()).isEmpty()
                                          : s_->Area(ToQRect(*rect)).isEmpty();
  if (!(flags & (DT_CALCRECT | DT_WORDBREAK)) && !RecordingTexts() && unseen) {
    if (flags & DT_SINGLELINE) {
      if (flags & DT_VCENTER) return (rect->bottom - rect->top - lineH) / 2 + lineH;
      if (flags & DT_BOTTOM) return rect->bottom - rect->top;
      return lineH;
    }
    return lineH * static_cast<int>(s.count('\n') + 1);
  }

  QStringList lines;
  if (flags & DT_SINGLELINE) {
    QString one = s;
    one.remove('\r');
    one.replace('\n', ' ');
    lines << one;
  } else {
    QString t = s;
    t.remove('\r');
    for (const QString& para : t.split('\n')) {
      if (flags & DT_WORDBREAK) lines << WrapWords(lay, para, std::max(avail, 1));
      else lines << para;
    }
  }
  if (flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
    for (QString& l : lines) l = EndEllipsis(lay, l, avail);
  }
  int maxW = 0;
  for (const QString& l : lines) maxW = std::max(maxW, lay.Width(l));
  const int total = lineH * static_cast<int>(lines.size());

  if (flags & DT_CALCRECT) {
    rect->right = rect->left + leftMargin + maxW + rightMargin;
    rect->bottom = rect->top + total;
    return total;
  }

  int y = rect->top;
  if (flags & DT_SINGLELINE) {
    if (flags & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineH) / 2;
    else if (flags & DT_BOTTOM) y = rect->bottom - lineH;
  }
  const int result = (flags & DT_SINGLELINE) && (flags & (DT_VCENTER | DT_BOTTOM)) ? y - rect->top + lineH : total;
  QImage* img = s_->Target();
  // A window not shown that has no picture yet draws nothing, and tells
  // the text's height as it would with one.
  if (!img) return s_->Bounds().isEmpty() ? 0 : result;
  const DrawArea clip = s_->Area((flags & DT_NOCLIP) ? img->rect() : ToQRect(*rect));
  const bool record = RecordingTexts() && !s_->Hidden();
  // Where a line stands and whether it shows: its glyphs may reach a
  // line's height past its box.
  auto lineBox = [&](const QString& l, int ly) {
    const int w = lay.Width(l);
    int x = left;
    if (flags & DT_CENTER) x = left + (avail - w) / 2;
    else if (flags & DT_RIGHT) x = right - w;
    return QRect(x, ly, w, lineH);
  };
  auto shows = [&](const QRect& box) {
    return clip.boundingRect().intersects(box.adjusted(-lineH, -lineH, lineH, lineH));
  };
  QVarLengthArray<QRect, 4> boxes;
  for (int i = 0; i < lines.size(); ++i) boxes.push_back(lineBox(lines[i], y + i * lineH));
  // Lines that all lie beside what may be drawn (a text that ends before a
  // partial repaint's strip) are not drawn at all.
  if (!record && std::none_of(boxes.begin(), boxes.end(), shows)) return result;
  QPainter p(img);
  if (clip.isRect() && !clip.isEmpty()) p.setClipRect(clip.boundingRect());
  else p.setClipRegion(clip.region());
  p.setFont(f->font);
  p.setPen(QColor(ToQRgb(s_->text)));
  QRect touched;
  // Texts cut on purpose are not counted as cut at their sides: an ellipsis
  // asked for, or drawing asked to go past the box. What the clip or the
  // picture's edge cuts, and a box too low for the glyphs, is cut.
  const bool mayCut = (flags & (DT_NOCLIP | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
  const QRect given(left, rect->top, avail, rect->bottom - rect->top);
  int ly = y;
  for (int i = 0; i < lines.size(); ++i) {
    const QString& l = lines[i];
    const QRect box = boxes[i];
    const int x = box.x();
    if (record && s_->bkMode == OPAQUE) NoteDrawn(*s_, clip.region() & box, Drawn::kCover, ToQRgb(s_->bk));
    if (s_->bkMode == OPAQUE) p.fillRect(box, QColor(ToQRgb(s_->bk)));
    TextItem item;
    item.box = mayCut ? box : box.intersected(given);
    item.text = l;
    bool note = record;
    if (record) item.ink = l.contains('\t') ? box : InkOf(lay, l, x, ly + f->tm.tmAscent);
    // A line none of whose glyphs the context may show (a partial repaint
    // beside it) leaves the record of what shows there as it is. One that
    // its own box hides is recorded, and told as cut.
    if (note && !item.ink.isEmpty() && s_->Area(item.ink).isEmpty()) note = false;
    if (note) {
      item.colour = ToQRgb(s_->text) | 0xFF000000u;
      item.field = s_->fieldTexts;
      LookUnderText(*s_, item);
      // The room of a text: its box, running on past its sides where it may
      // on purpose, anywhere without clipping.
      QRegion room(given);
      if (flags & DT_NOCLIP) room = QRegion(item.ink);
      else if (mayCut) room += QRect(item.ink.left(), given.top(), item.ink.width(), given.height());
      item.clipped = InkCut(*s_, item.ink, room);
      if (item.clipped) NoteClipped(l, given, item.ink.width(), item.ink.height());
      // Only what shows is this text's: an ellipsis keeps it in its box.
      if (mayCut && !(flags & DT_NOCLIP)) item.ink &= given;
    }
    if (record || shows(box)) DrawLine(p, lay, l, x, ly + f->tm.tmAscent);
    touched |= box;
    if (note) NoteText(*s_, std::move(item));
    ly += lineH;
  }
  p.end();
  s_->Touch(touched.intersected(clip.boundingRect()));
  return result;
}

}  // namespace

bool Dc::TextOut(int x, int y, const std::string& text) { return TextOutString(s_.get(), x, y, ToQString(text)); }

int Dc::DrawText(const std::string& text, RECT* rect, UINT flags) {
  return DrawTextEx(text, rect, flags, nullptr);
}

int Dc::DrawTextEx(const std::string& text, RECT* rect, UINT flags, const DrawTextParams* params) {
  return DrawTextString(s_.get(), ToQString(text), rect, flags, params);
}

bool TextOutUtf8(Dc& dc, int x, int y, const Utf8& text) {
  return TextOutString(dc.state(), x, y, QString::fromStdString(text.text));
}

int DrawTextUtf8(Dc& dc, const Utf8& text, RECT* rect, UINT flags) {
  return DrawTextString(dc.state(), QString::fromStdString(text.text), rect, flags, nullptr);
}

}  // namespace plat
