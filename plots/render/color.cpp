/*
 * Turns colour text from figure JSON into QColor and derives default, faded and contrasting
 * colours. parse_color normalises case and outer spaces, hands the parenthesised forms to
 * parse_functional and leaves short hex and names to Qt. Text it cannot read yields nothing, so
 * callers pick their own fallback.
 */
#include "plots/render/color.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>

namespace morvane::render {

namespace {

// "r, g, b" or "r, g, b, a" inside the parentheses of rgb(...) / rgba(...).
std::optional<QColor> parse_functional(const QString& inner) {
  const QStringList parts = inner.split(',');
  if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
  std::array<double, 4> c{0, 0, 0, 1};
  for (int i = 0; i < parts.size(); ++i) {
    QString part = parts[i].trimmed();
    const bool percent = part.endsWith('%');
    if (percent) part.chop(1);
    bool ok = false;
    double v = part.toDouble(&ok);
    if (!ok) return std::nullopt;
    // Percentages scale to 0..255 for the three channels but to 0..1 for alpha: 20% is 51 as red
    // and 0.2 as alpha.
    if (percent) v = i < 3 ? v * 2.55 : v / 100.0;
    c[static_cast<std::size_t>(i)] = v;
  }
  auto channel = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
  QColor color(channel(c[0]), channel(c[1]), channel(c[2]));
  color.setAlphaF(static_cast<float>(std::clamp(c[3], 0.0, 1.0)));
  return color;
}

}  // namespace

std::optional<QColor> parse_color(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const QString s = QString::fromStdString(value.get<std::string>()).trimmed().toLower();
  if (s.isEmpty()) return std::nullopt;
  const int open = s.indexOf('(');
  // Requiring open > 0 means a function name must precede the bracket; the -2 below drops both
  // brackets.
  if (open > 0 && s.endsWith(')')) {
    const QString function = s.left(open).trimmed();
    if (function != "rgb" && function != "rgba") return std::nullopt;
    return parse_functional(s.mid(open + 1, s.size() - open - 2));
  }
  if (s.startsWith('#') && s.size() == 9) {  // CSS order #rrggbbaa; Qt reads #aarrggbb
    // "#ff000080" splits into the opaque red "#ff0000" and the alpha 0x80, which is 128.
    QColor color(s.left(7));
    bool ok = false;
    const int alpha = s.mid(7, 2).toInt(&ok, 16);
    if (!color.isValid() || !ok) return std::nullopt;
    color.setAlpha(alpha);
    return color;
  }
  if (s == "transparent") return QColor(0, 0, 0, 0);
  QColor color = QColor::fromString(s);
  if (!color.isValid()) return std::nullopt;
  return color;
}

QColor cycle_color(std::size_t i) {
  static constexpr std::array<QRgb, 10> colors{0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd,
                                               0x8c564b, 0xe377c2, 0x7f7f7f, 0xbcbd22, 0x17becf};
  return QColor::fromRgb(colors[i % colors.size()]);
}

QColor pie_cycle_color(std::size_t i) {
  const QColor base = cycle_color(i % 10);
  // Index 3 is the plain colour, 13 the same colour lighter and 23 darker; 30 starts over with
  // colour 0 unchanged.
  const std::size_t round = i / 10 % 3;
  if (round == 0) return base;
  float h = 0, s = 0, l = 0, a = 0;
  base.getHslF(&h, &s, &l, &a);
  // The shift is absolute in HSL lightness, so 0.9 would reach 1.1 without the clamp.
  l = std::clamp(l + (round == 1 ? 0.2f : -0.2f), 0.0f, 1.0f);
  return QColor::fromHslF(h, s, l, a);
}

QColor with_opacity(QColor color, double opacity) {
  // Scales the existing alpha rather than replacing it: alpha 0.5 at opacity 0.5 becomes 0.25.
  color.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
  return color;
}

QColor contrasting_text(const QColor& background) {
  const double luminance =
      0.299 * background.redF() + 0.587 * background.greenF() + 0.114 * background.blueF();
  // Pure green has luminance 0.587 and gets dark text, pure red has 0.299 and gets white. Below
  // alpha 0.4 the text is dark whatever the luminance, since the background's own colour then
  // counts for little.
  return luminance > 0.55 || background.alphaF() < 0.4 ? QColor(0x44, 0x44, 0x44) : Qt::white;
}

}  // namespace morvane::render
