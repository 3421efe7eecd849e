// The bitmap lookup over every block of the table and the installation of
// every table.
#include <utility>

#include "platform/ui/resources.h"
#include "res/bitmap_table.h"
#include "res/res.h"
#include "res/row_index.h"
#include "res/tables.h"

namespace res {

using namespace plat;

namespace {

Bitmap MakeBitmap(int id) {
  // User-interface thread only; built at the first lookup and kept to the
  // end of the process, as the window layer may draw during shut-down.
  static const RowIndex<BitmapBlock>* const index = new RowIndex<BitmapBlock>(BitmapBlocks());
  const BitmapRow* row = index->Find(id);
  if (row == nullptr) return Bitmap();
  Bitmap b = Bitmap::Create(row->width, row->height);
  Dc dc;
  dc.SelectBitmap(b);
  row->draw(dc);
  return b;
}

}  // namespace

void Install() {
  ResourceTables t;
  t.bitmap = MakeBitmap;
  t.string = FindString;
  t.icon = MakeIcon;
  t.cursor = MakeCursor;
  t.wave = MakeWave;
  t.menu = FindMenu;
  InstallResources(std::move(t));
}

}  // namespace res
