#pragma once
// The faces that stand in for a family of the window's design that is not
// installed, for the window's widgets and the waveform display alike.

#include <QString>
#include <QStringList>

namespace korvalinx {

// `families` in order, then Liberation Sans (metric-compatible with the
// design's sans serif faces), then DejaVu Sans (on every desktop).
inline QStringList WithFontStandIns(QStringList families) {
  families << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
  return families;
}

}  // namespace korvalinx
