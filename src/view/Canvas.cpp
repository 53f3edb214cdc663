/*
 * Draws onto a caller-owned QImage kept in Format_RGB32. Lines and rectangles are written straight
 * into its scan lines, and only text goes through QPainter. Colours are turned from
 * red-in-the-low-byte order into the pixel layout by ToPixel, and pixel() turns them back with
 * FromPixel. lineTo and rectangle come down to horizontal and vertical runs, each clipped to the
 * surface, while slanted lines are walked along their longer axis. The position set by moveTo or
 * lineTo is where the next lineTo starts.
 */
#include "view/Canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace korvalinx {
namespace {

// Our colours keep red in the low byte; a Format_RGB32 pixel is 0xFFRRGGBB.
uint32_t ToPixel(uint32_t colour) {
  // The red and blue bytes swap, green stays and alpha is set opaque: red 0x0000FF becomes
  // 0xFFFF0000.
  return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

uint32_t FromPixel(uint32_t pixel) {
  // This undoes ToPixel with the alpha byte dropped, so pixel() can be compared with the 24-bit
  // pen and brush colours.
  return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

QColor ToQColor(uint32_t colour) {
  const auto byte = [colour](int shift) { return static_cast<int>((colour >> shift) & 0xFF); };
  // QColor takes red, green and blue in that order, so the low byte goes first.
  return QColor(byte(0), byte(8), byte(16));
}

}  // namespace

Canvas::Canvas(QImage* surface) {
  setSurface(surface);
}

void Canvas::setSurface(QImage* surface) {
  surface_ = surface;
  if (surface_ && !surface_->isNull() && surface_->format() != QImage::Format_RGB32) {
    // The conversion makes the 32-bit scan-line writes below hold for this surface. A null image
    // is left as it is: it has no rows or columns, so every run is clipped away.
    surface_->convertTo(QImage::Format_RGB32);
  }
}

// The pixel size is |points| x 96 / 72, rounded to nearest by the added 36: 20 points give 1956 /
// 72 = 27. 0 points give the minimum of 1. The 64-bit absolute value keeps INT_MIN from
// overflowing.
void Canvas::setFont(const QString& family, int points) {
  // Screen text at 96 dpi, rounded the way the old point-to-pixel rule was.
  const int pixels =
      std::max(1, static_cast<int>((std::abs(static_cast<int64_t>(points)) * 96 + 36) / 72));
  QFont font;
  font.setFamilies(
      QStringList{family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixels);
  // Plain two-colour glyphs, as on the old screen: every pixel of a number is
  // either the text colour or the background.
  font.setStyleStrategy(QFont::NoAntialias);
  font_ = font;
}

void Canvas::moveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void Canvas::lineTo(int x, int y) {
  // The end point is left out, so a line from (0, 5) to (3, 5) fills x = 0..2. The position moves
  // to the end even when nothing is drawn. The 64-bit copies let x1 - 1 and x1 + 1 go past the int
  // range without overflowing.
  const int64_t x0 = x_, y0 = y_, x1 = x, y1 = y;
  x_ = x;
  y_ = y;
  if (y0 == y1) {
    if (x1 > x0) horizontalRun(x0, x1 - 1, y0, penColour_);
    // Going left, the run starts one pixel right of the end point and keeps the start point.
    if (x1 < x0) horizontalRun(x1 + 1, x0, y0, penColour_);
  } else if (x0 == x1) {
    if (y1 > y0) verticalRun(x0, y0, y1 - 1, penColour_);
    if (y1 < y0) verticalRun(x0, y1 + 1, y0, penColour_);
  } else {
    slantedLine(x0, y0, x1, y1);
  }
}

void Canvas::rectangle(int left, int top, int right, int bottom) {
  int64_t l = std::min(left, right), r = std::max(left, right);
  int64_t t = std::min(top, bottom), b = std::max(top, bottom);
  // A rectangle with zero width or height draws nothing, not even its border.
  if (r == l || b == t) return;
  // Border on pixels l..r-1, t..b-1.
  horizontalRun(l, r - 1, t, penColour_);
  horizontalRun(l, r - 1, b - 1, penColour_);
  verticalRun(l, t, b - 1, penColour_);
  verticalRun(r - 1, t, b - 1, penColour_);
  // The runs above clip on their own; this check guards the height() used for the fill rows.
  if (!surface_ || surface_->isNull()) return;
  const int64_t fillTop = std::max<int64_t>(t + 1, 0);
  const int64_t fillBottom = std::min<int64_t>(b - 2, surface_->height() - 1);
  // Example: rectangle(40, 0, 50, 10) has its border on rows 0 and 9 and columns 40 and 49, and is
  // filled over rows 1..8 and columns 41..48. At two rows high the fill range is empty.
  for (int64_t y = fillTop; y <= fillBottom; ++y) horizontalRun(l + 1, r - 2, y, brushColour_);
}

void Canvas::textOut(int x, int y, const QString& text) {
  if (!surface_ || surface_->isNull() || text.isEmpty()) return;
  QPainter painter(surface_);
  painter.setFont(font_);
  const QFontMetrics metrics = painter.fontMetrics();
  // The box spans the text's advance and the font's height, so the text cell replaces whatever was
  // under it.
  painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                   ToQColor(brushColour_));
  painter.setPen(ToQColor(textColour_));
  // drawText places the baseline, so adding the ascent makes y the top of the cell.
  painter.drawText(x, y + metrics.ascent(), text);
}

uint32_t Canvas::pixel(int x, int y) const {
  // valid() is false for a null image as well, and no 24-bit colour equals 0xFFFFFFFF.
  if (!surface_ || !surface_->valid(x, y)) return 0xFFFFFFFFu;
  const auto* line = reinterpret_cast<const uint32_t*>(surface_->constScanLine(y));
  return FromPixel(line[x]);
}

void Canvas::horizontalRun(int64_t x0, int64_t x1, int64_t y, uint32_t colour) {
  if (!surface_ || y < 0 || y >= surface_->height()) return;
  x0 = std::max<int64_t>(x0, 0);
  x1 = std::min<int64_t>(x1, surface_->width() - 1);
  if (x1 < x0) return;
  auto* line = reinterpret_cast<uint32_t*>(surface_->scanLine(static_cast<int>(y)));
  std::fill(line + x0, line + x1 + 1, ToPixel(colour));
}

void Canvas::verticalRun(int64_t x, int64_t y0, int64_t y1, uint32_t colour) {
  if (!surface_ || x < 0 || x >= surface_->width()) return;
  y0 = std::max<int64_t>(y0, 0);
  y1 = std::min<int64_t>(y1, surface_->height() - 1);
  if (y1 < y0) return;
  const uint32_t value = ToPixel(colour);
  uchar* bits = surface_->bits();
  const qsizetype stride = surface_->bytesPerLine();
  // The stride is in bytes, and x then indexes 32-bit pixels within the row.
  for (int64_t y = y0; y <= y1; ++y) reinterpret_cast<uint32_t*>(bits + y * stride)[x] = value;
}

void Canvas::slantedLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (!surface_ || surface_->isNull()) return;
  // Step along the longer axis; the other coordinate is the nearest pixel to
  // the exact line (halves away from the start). Only the steps whose major
  // coordinate lies on the surface are walked, so far-away ends cost nothing.
  const int64_t dx = x1 - x0, dy = y1 - y0;
  // A 45-degree line ties and is stepped along x.
  const bool alongX = std::llabs(dx) >= std::llabs(dy);
  const int64_t length = alongX ? std::llabs(dx) : std::llabs(dy);
  const int64_t minorSpan = alongX ? std::llabs(dy) : std::llabs(dx);
  const int64_t majorStart = alongX ? x0 : y0, minorStart = alongX ? y0 : x0;
  const int64_t majorSign = (alongX ? dx : dy) > 0 ? 1 : -1;
  const int64_t minorSign = (alongX ? dy : dx) > 0 ? 1 : -1;
  const int64_t majorSize = alongX ? surface_->width() : surface_->height();
  const int64_t minorSize = alongX ? surface_->height() : surface_->width();

  // t runs from 0 to length - 1, so the end point is left out as in lineTo. Example: majorStart =
  // -10, stepping up, length 30, surface 15 wide gives t = 10..24.
  int64_t tFirst = 0, tLast = length - 1;
  if (majorSign > 0) {
    tFirst = std::max(tFirst, -majorStart);
    tLast = std::min(tLast, majorSize - 1 - majorStart);
  } else {
    tFirst = std::max(tFirst, majorStart - (majorSize - 1));
    tLast = std::min(tLast, majorStart);
  }
  const uint32_t value = ToPixel(penColour_);
  uchar* bits = surface_->bits();
  const qsizetype stride = surface_->bytesPerLine();
  for (int64_t t = tFirst; t <= tLast; ++t) {
    // This is t x minorSpan / length rounded with halves up. For dx = 4, dy = 2 and t = 1 it gives
    // (4 + 4) / 8 = 1. The 128-bit product is used because coordinates near the int limits can
    // push 2 x t x minorSpan past 64 bits.
    const auto offset = static_cast<int64_t>((static_cast<__int128>(2) * t * minorSpan + length) /
                                             (static_cast<__int128>(2) * length));
    const int64_t minor = minorStart + minorSign * offset;
    // The minor coordinate is clipped pixel by pixel, because only the major range was narrowed
    // above.
    if (minor < 0 || minor >= minorSize) continue;
    const int64_t major = majorStart + majorSign * t;
    const int64_t x = alongX ? major : minor, y = alongX ? minor : major;
    reinterpret_cast<uint32_t*>(bits + y * stride)[x] = value;
  }
}

}  // namespace korvalinx
