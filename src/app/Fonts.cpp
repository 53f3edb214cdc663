#include "app/Fonts.h"

#include <QFontDatabase>

#include "view/FontStandIns.h"

namespace korvalinx {

QFont DesignFont(const QString& family, int pixelHeight, bool bold) {
  return DesignFont(WithFontStandIns({family}), pixelHeight, bold);
}

QFont DesignFont(const QStringList& families, int pixelHeight, bool bold) {
  // When no family is installed, the first one in the list is kept.
  QString face = families.value(0);
  for (const QString& candidate : families) {
    if (QFontDatabase::hasFamily(candidate)) {
      face = candidate;
      break;
    }
  }
  QFont font(face);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

}  // namespace korvalinx
