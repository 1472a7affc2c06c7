/*
 * Turns a dash attribute into a pen pattern, first as lengths in pixels, then as multiples of the
 * pen width, the unit Qt expects. An empty list leaves the pen unchanged, which is also how
 * "solid" works, since it does not parse as a number.
 */
#include "plots/render/line_dash.h"

#include <QString>
#include <QStringList>
#include <algorithm>

namespace morvane::render {

namespace {

QList<qreal> lengths_in_pixels(const std::string& dash) {
  if (dash == "dot") return {3, 3};
  if (dash == "dash") return {9, 9};
  if (dash == "longdash") return {15, 15};
  if (dash == "dashdot") return {9, 3, 3, 3};
  if (dash == "longdashdot") return {15, 6, 3, 6};
  QList<qreal> lengths;
  for (QString part : QString::fromStdString(dash).split(',')) {
    part = part.trimmed();
    if (part.endsWith("px")) part.chop(2);
    if (part.endsWith('%')) return {};  // relative dashes: drawn solid
    bool ok = false;
    const double v = part.toDouble(&ok);
    if (!ok || v < 0) return {};
    lengths << v;
  }
  // "5,10,2" becomes 5,10,2,5,10,2.
  if (lengths.size() % 2 == 1) lengths += lengths;  // the pattern repeats to an even count
  return lengths;
}

}  // namespace

void apply_dash(QPen& pen, const Json& dash) {
  if (!dash.is_string()) return;
  const QList<qreal> pixels = lengths_in_pixels(dash.get<std::string>());
  if (pixels.isEmpty()) return;
  QList<qreal> pattern;
  const double width = std::max(pen.widthF(), 0.5);
  // A 9 px dash on a 3 px pen becomes 3; the floor keeps zero lengths positive.
  for (qreal p : pixels) pattern << std::max(p / width, 0.01);
  // Other caps would lengthen the dashes into the gaps.
  pen.setCapStyle(Qt::FlatCap);
  pen.setDashPattern(pattern);
}

}  // namespace morvane::render
