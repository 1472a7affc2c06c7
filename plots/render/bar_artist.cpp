/*
 * Turns bar and histogram traces into lists of bars and paints them with their outlines, patterns,
 * error bars and labels. The prepare step reads positions and values from the trace, and a
 * histogram also keeps its raw values and weights so that it can be binned again. After that,
 * arrange_bars looks at the drawn traces of a panel together and writes widths, group offsets and
 * stacking bases into their bars. Ranges and painting read those same bars, so they have to come
 * after both steps. Preparing a trace again resets what arrange_bars wrote.
 */
#include "plots/render/bar_artist.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "plots/render/bar_pattern.h"
#include "plots/render/color.h"
#include "plots/render/error_bars.h"
#include "plots/render/histogram_bins.h"
#include "plots/render/text.h"

namespace morvane::render {

namespace {

// Returned by reference from positions(), so it has to outlive the call.
const Json null_json;

bool vertical(const TraceInfo& info) { return !info.horizontal; }

std::optional<int> positive_int(const Json& object, const char* key) {
  const auto v = number(object, key);
  if (!v || *v < 1 || *v > 1e6) return std::nullopt;
  return static_cast<int>(*v);
}

// Coordinate of an explicit bin edge, which may be a date text on date axes.
std::optional<double> bin_edge(const Axis& axis, const Json& value) {
  // Numeric axes take the plain number even when logarithmic, because prepare_histogram bins
  // values and not their logs. An edge of 100 must stay 100 here, not become 2.
  const double c = axis.type == AxisType::Linear || axis.type == AxisType::Log
                       ? number(value).value_or(NAN)
                       : axis.coordinate(value);
  if (!std::isfinite(c)) return std::nullopt;
  return c;
}

}  // namespace

// The layout is kept by reference for the label fonts, so it must outlive the artist. Both
// stacking modes set the flag that makes paint_text shrink labels that do not fit.
BarArtist::BarArtist(TraceInfo info_, const Json& layout)
    : Artist(std::move(info_)), barmode_(text_or(layout, "barmode", "group")), layout_(layout) {
  stacked = barmode_ == "stack" || barmode_ == "relative";
}

// A histogram has data positions on one axis alone; its other axis shows computed counts.
// Answering null for that letter keeps the raw values there from deciding the type or the
// categories of the count axis.
const Json& BarArtist::positions(char letter) const {
  const char position_letter = vertical(info) ? 'x' : 'y';
  if (is_histogram() && letter != position_letter) return null_json;
  return Artist::positions(letter);
}

// Needs axes whose type and categories are settled, since positions are converted to coordinates
// here. The bars come out without stacking or offsets, which arrange_bars adds.
void BarArtist::prepare(const Axis& x, const Axis& y) {
  bars.clear();
  const Axis& position_axis = vertical(info) ? x : y;
  log_lengths_ = (vertical(info) ? y : x).type == AxisType::Log;
  if (is_histogram()) prepare_histogram(position_axis);
  else prepare_bars(position_axis);
}

// Makes one bar per value. If the trace has no array of positions, the bars stand at 0, 1, 2 and
// so on.
void BarArtist::prepare_bars(const Axis& position_axis) {
  const Json& position_values = info[vertical(info) ? "x" : "y"];
  const auto& values = elements(info[vertical(info) ? "y" : "x"]);
  const bool indexed = !position_values.is_array();
  bars.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    Bar bar;
    // The point keeps the index in the trace's own arrays even when earlier bars are dropped. If
    // the second of three values is not finite, the remaining bars carry points 0 and 2 and still
    // find their own colours and texts.
    bar.point = i;
    bar.value = as_number(values[i]);
    bar.position = indexed ? static_cast<double>(i) : position_axis.coordinate(per_point(position_values, i));
    if (std::isfinite(bar.value) && std::isfinite(bar.position)) bars.push_back(bar);
  }
}

// Collects the values, settles the bins and hands over to use_bins, which builds the bars. Values
// that are not finite stay in the list, so that value i and weight i remain a pair.
void BarArtist::prepare_histogram(const Axis& position_axis) {
  const char letter = vertical(info) ? 'x' : 'y';
  std::vector<double> values;
  for (const Json& v : elements(info[letter == 'x' ? "x" : "y"])) values.push_back(position_axis.coordinate(v));
  if (position_axis.type == AxisType::Log)  // bins are drawn evenly in the value, not its log
    for (double& v : values) v = std::pow(10.0, v);

  const Json& spec = info[letter == 'x' ? "xbins" : "ybins"];
  BinSpec bins;
  if (position_axis.type == AxisType::Category) {
    // Category i has coordinate i, so unit bins starting at -0.5 put it in the middle of its bin:
    // the first spans -0.5 to 0.5 and its bar stands at 0. The count is at least one, even without
    // categories.
    bins.start = -0.5;
    bins.size = 1;
    bins.count = std::max<std::size_t>(position_axis.categories.size(), 1);
  } else {
    auto size = number(spec, "size");
    bins = choose_bins(values, positive_int(*info.json, letter == 'x' ? "nbinsx" : "nbinsy"),
                       bin_edge(position_axis, member(spec, "start")),
                       bin_edge(position_axis, member(spec, "end")), size);
  }
  // A trace that gives a bins object or a bin count has made its own choice, and arrange_bars
  // leaves it alone. Any number counts as a choice here, also one that positive_int turns down.
  // Categories keep their unit bins.
  automatic_bins_ = position_axis.type != AxisType::Category && !spec.is_object() &&
                    !number(*info.json, letter == 'x' ? "nbinsx" : "nbinsy");
  log_positions_ = position_axis.type == AxisType::Log;
  bin_weights_.reset();
  // Weights are read from the other axis's array. If that is no array, the histogram falls back to
  // the unweighted call in use_bins.
  if (text_or(*info.json, "histfunc", "count") == "sum") {
    const Json& summed = info[letter == 'x' ? "y" : "x"];
    if (summed.is_array()) {
      std::vector<double> weights;
      for (const Json& w : elements(summed)) weights.push_back(as_number(w));
      bin_weights_ = std::move(weights);
    }
  }
  // The values, the weights and the log flag must all be in place before use_bins, which reads
  // them. They stay stored because arrange_bars may call it again with other bins.
  binned_values_ = std::move(values);
  use_bins(bins);
}

// Rebuilds the bars from the stored values, so it can run repeatedly with different bins. The new
// bars have no offset or base, which is why arrange_bars shares bins before it sets widths and
// stacks.
void BarArtist::use_bins(const BinSpec& bins) {
  bars.clear();
  std::vector<double> counts = bin_counts(binned_values_, bins, bin_weights_ ? &*bin_weights_ : nullptr);
  normalise_counts(counts, text_or(*info.json, "histnorm", ""), bins.size);
  bin_size = bins.size;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // Empty bins get no bar, but the others keep their bin number as their point, so per-point
    // attributes of a histogram go by bin.
    if (counts[i] == 0) continue;
    Bar bar;
    bar.point = i;
    bar.value = counts[i];
    // The middle is taken in data units and converted afterwards. On a log axis a bin from 10 to
    // 20 has its middle at 15, so the bar stands at log10(15), about 1.18, and not halfway between
    // the logs of the edges.
    const double center = bins.edge(i) + bins.size / 2;
    bar.position = log_positions_ ? std::log10(center) : center;
    bar.width = bins.size;
    bars.push_back(bar);
  }
}

// Reports the space the arranged bars take, error bars included. Across the bars it adds both
// edges: position 2, offset -0.2 and width 0.4 give 1.6 and 2.0. Along them it adds base and end,
// so a stacked bar counts with its full height.
void BarArtist::extend(Extent& x, Extent& y) const {
  Extent& across = vertical(info) ? x : y;
  Extent& along = vertical(info) ? y : x;
  along.to_zero = true;
  along.padded = true;
  // Lengths are in data units; a log axis ranges over their powers of ten (a base of 0 has
  // none and leaves the range to the bar ends).
  const auto add_along = [&](double v) { along.add(log_lengths_ ? (v > 0 ? std::log10(v) : NAN) : v); };
  for (const Bar& bar : bars) {
    across.add(bar.position + bar.offset - bar.width / 2);
    across.add(bar.position + bar.offset + bar.width / 2);
    add_along(bar.base);
    add_along(bar.end());
  }
  if (const auto errors = ErrorBars::read(info[vertical(info) ? "error_y" : "error_x"], info.color)) {
    for (const Bar& bar : bars) {
      // The distances come from the bar's own value but are laid off from its stacked end. A bar
      // of 5 on a base of 10 with an error of 0.5 above reaches 15.5.
      const auto [below, above] = errors->extent(bar.point, bar.value);
      if (std::isfinite(below)) add_along(bar.end() - below);
      if (std::isfinite(above)) add_along(bar.end() + above);
    }
  }
}

// Fills the bars first, by a quick path for plain ones and one by one for the rest, and writes the
// labels in a last pass so that later bars of the trace do not cover them.
void BarArtist::paint(QPainter& painter, const Axis& x, const Axis& y) const {
  const Axis& across_axis = vertical(info) ? x : y;
  const Axis& along_axis = vertical(info) ? y : x;
  const Json& marker = info["marker"];
  const Json& outline = member(marker, "line");
  const Json& pattern_spec = member(marker, "pattern");
  const auto errors = ErrorBars::read(info[vertical(info) ? "error_y" : "error_x"], info.color);
  const double outline_width = std::clamp(number_or(outline, "width", 0), 0.0, 50.0);
  const std::string fillmode = text_or(pattern_spec, "fillmode", "replace");

  auto along_pixel = [&](double v) {
    const double c = along_axis.coordinate(v);
    if (std::isfinite(c)) return along_axis.pixel(c);
    // Taking the smaller of the two ends finds the lower limit on a reversed axis as well, so a
    // bar with base 0 on a log axis starts at that limit.
    return along_axis.pixel(std::min(along_axis.low, along_axis.high));  // log axes: 0 sits below
  };

  // Colours given once for all bars are read once.
  const Json& colors = member(marker, "color");
  const Json& opacities = member(marker, "opacity");
  // The opacities multiply: a marker opacity of 0.5 in a trace of opacity 0.8 gives 0.4. If either
  // setting is an array, bar_color works this out per bar instead.
  const QColor shared_color = with_opacity(parse_color(colors).value_or(info.color),
                                           number(opacities).value_or(1) * info.opacity);
  const bool shared_pattern = !member(pattern_spec, "shape").is_array();
  const Json& only_shape = member(pattern_spec, "shape");
  // True when one setting serves all bars and it is no text or an empty one. An array of shapes
  // always takes the per-bar path, whatever it holds.
  const bool never_patterned = shared_pattern && !(only_shape.is_string() && !only_shape.get<std::string>().empty());

  auto bar_rect = [&](const Bar& bar) {
    const double a0 = across_axis.pixel(bar.position + bar.offset - bar.width / 2);
    const double a1 = across_axis.pixel(bar.position + bar.offset + bar.width / 2);
    const double v0 = along_pixel(bar.base), v1 = along_pixel(bar.end());
    // Normalising is needed because pixel rows grow downwards, so the end of a positive vertical
    // bar normally has the smaller y.
    QRectF rect = vertical(info) ? QRectF(QPointF(a0, v0), QPointF(a1, v1)).normalized()
                                 : QRectF(QPointF(v0, a0), QPointF(v1, a1)).normalized();
    // A sliver of a bar still shows.
    if (vertical(info) && rect.width() < 1) rect.adjust(-(1 - rect.width()) / 2, 0, (1 - rect.width()) / 2, 0);
    return rect;
  };
  auto bar_color = [&](const Bar& bar) {
    return colors.is_array() || opacities.is_array()
               ? with_opacity(parse_color(per_point(colors, bar.point)).value_or(info.color),
                              number(per_point(opacities, bar.point)).value_or(1) * info.opacity)
               : shared_color;
  };

  // Plain bars (no pattern, outline or error bars) are filled in runs of one colour with one
  // painter state: many thousands of bars then cost little more than their pixels.
  const bool plain = never_patterned && outline_width <= 0 && !errors;
  if (plain) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);  // neighbouring bars would show seams
    painter.setPen(Qt::NoPen);
    std::vector<QRectF> run;
    QColor run_color;
    // Paints the collected run in run_color, so it must be called before that colour changes and
    // once more after the loop, or the last run would be lost.
    auto flush = [&] {
      if (run.empty()) return;
      painter.setBrush(run_color);
      painter.drawRects(run.data(), static_cast<int>(run.size()));
      run.clear();
    };
    for (const Bar& bar : bars) {
      const QColor color = bar_color(bar);
      if (color != run_color) {
        flush();
        run_color = color;
      }
      const QRectF rect = bar_rect(bar);
      // Overlapping one-pixel bars in the same pixel column paint as one: with thousands of
      // bars per column the overdraw, not the bars, would cost the time.
      if (!run.empty() && vertical(info) && rect.width() <= 1 && run.back().width() <= 1 &&
          std::floor(rect.left()) == std::floor(run.back().left()) && rect.top() <= run.back().bottom() &&
          rect.bottom() >= run.back().top()) {
        // Both bars are of one colour here, since a change of colour empties the run first. The
        // last rectangle grows to cover both: 40 to 90 joined with 10 to 50 becomes 10 to 90. Bars
        // with a gap between them stay separate.
        QRectF& merged = run.back();
        const double top = std::min(merged.top(), rect.top()), bottom = std::max(merged.bottom(), rect.bottom());
        merged.setTop(top);
        merged.setBottom(bottom);
        continue;
      }
      run.push_back(rect);
    }
    flush();
    painter.restore();
  }

  for (const Bar& bar : bars) {
    if (plain) break;
    const QRectF rect = bar_rect(bar);
    const double a0 = across_axis.pixel(bar.position + bar.offset - bar.width / 2);
    const double a1 = across_axis.pixel(bar.position + bar.offset + bar.width / 2);
    const QColor color = bar_color(bar);
    // Neighbouring bars (histograms) would show seams if their edges were blended.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (never_patterned) {
      // The fill is done here for traces without patterns, and the later fill is skipped for them;
      // a translucent colour painted twice would come out darker.
      painter.fillRect(rect, color);
      painter.setRenderHint(QPainter::Antialiasing, true);
      if (outline_width <= 0 && !errors) continue;
    }
    const Json& shape = per_point(member(pattern_spec, "shape"), bar.point);
    const bool patterned = shape.is_string() && !shape.get<std::string>().empty();
    QPainterPath area;
    area.addRect(rect);
    // In replace mode a patterned bar is not filled with its own colour, since that colour draws
    // the pattern instead.
    if (!never_patterned && (!patterned || fillmode == "overlay")) painter.fillRect(rect, color);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (patterned) {
      BarPattern pattern;
      pattern.shape = shape.get<std::string>();
      const QColor background = parse_color(member(pattern_spec, "bgcolor")).value_or(Qt::transparent);
      if (fillmode != "overlay") painter.fillPath(area, with_opacity(background, info.opacity));
      // Overlay draws the pattern over the filled bar and so needs a colour that stands out from
      // it. Replace draws it in the bar's colour over the background, which is transparent unless
      // given.
      pattern.foreground = fillmode == "overlay"
                               ? parse_color(member(pattern_spec, "fgcolor")).value_or(contrasting_text(color))
                               : parse_color(member(pattern_spec, "fgcolor")).value_or(color);
      pattern.size = std::clamp(number_or(pattern_spec, "size", 8), 2.0, 200.0);
      pattern.solidity = std::clamp(number_or(pattern_spec, "solidity", 0.3), 0.05, 1.0);
      draw_pattern(painter, area, pattern);
    }
    if (outline_width > 0) {
      const QColor line_color = parse_color(per_point(member(outline, "color"), bar.point)).value_or(QColor(0x44, 0x44, 0x44));
      painter.setPen(QPen(with_opacity(line_color, info.opacity), outline_width));
      // Without this the rectangle would be filled again with whatever brush is set, hiding the
      // fill and the pattern.
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect);
    }
    if (errors) {
      const auto [below, above] = errors->extent(bar.point, bar.value);
      const double center = (a0 + a1) / 2;
      // A missing distance counts as zero: a bar ending at 5 with 2 above and none below gets a
      // line from 5 to 7.
      draw_error_bar(painter, *errors, center, along_pixel(bar.end() - (std::isfinite(below) ? below : 0)),
                     along_pixel(bar.end() + (std::isfinite(above) ? above : 0)), vertical(info));
    }
  }
  for (const Bar& bar : bars) {
    const double a0 = across_axis.pixel(bar.position + bar.offset - bar.width / 2);
    const double a1 = across_axis.pixel(bar.position + bar.offset + bar.width / 2);
    const double v0 = along_pixel(bar.base), v1 = along_pixel(bar.end());
    paint_text(painter, bar, vertical(info) ? QRectF(QPointF(a0, v0), QPointF(a1, v1))
                                            : QRectF(QPointF(v0, a0), QPointF(v1, a1)));
  }
}

// Places one label. Next to an error bar it moves aside; otherwise it goes inside the bar when
// asked to or when it fits, and beyond the bar's end in the remaining cases. The rectangle may
// arrive with its corners swapped and is normalised before measuring.
void BarArtist::paint_text(QPainter& painter, const Bar& bar, const QRectF& oriented) const {
  const Json& label = per_point(info["text"], bar.point);
  if (label.is_null() || (label.is_string() && label.get<std::string>().empty())) return;
  const std::string position = text_or(*info.json, "textposition", "auto");
  if (position == "none") return;
  const QStringList lines = text_lines(as_label(label));
  const TextStyle global = text_style(member(layout_, "font"), TextStyle{});
  TextStyle style = text_style(info["textfont"], global);
  const QRectF rect = oriented.normalized();
  const QSizeF size = text_size(lines, style);
  const double pad = 3;
  // The padding counts on both sides, so a text 20 pixels wide needs a bar of at least 26.
  const bool fits = size.width() + 2 * pad <= rect.width() && size.height() + 2 * pad <= rect.height();
  const bool positive = bar.value >= 0;

  // An error bar stands on the bar's end in its middle: a label there would be struck
  // through, so it goes beside the error bar's cap, at the height of the bar's end.
  if (const auto errors = ErrorBars::read(info[vertical(info) ? "error_y" : "error_x"], info.color);
      errors && position != "inside") {
    // If the point has neither distance, no error bar is in the way and the ordinary placement
    // below applies.
    const auto [below, above] = errors->extent(bar.point, bar.value);
    if (std::isfinite(below) || std::isfinite(above)) {
      style = text_style(info["outsidetextfont"], style);
      // With the default caps of 4 and a thickness of 2 the text starts 4 + 1 + 3 = 8 pixels from
      // the middle.
      const double beside = errors->width + errors->thickness / 2 + pad;
      if (vertical(info)) {
        const QPointF anchor(rect.center().x() + beside, positive ? rect.top() - pad : rect.bottom() + pad);
        draw_text(painter, lines, style, anchor, HAlign::Left, positive ? VAlign::Bottom : VAlign::Top);
      } else {
        const QPointF anchor(positive ? rect.right() + pad : rect.left() - pad, rect.center().y() + beside);
        draw_text(painter, lines, style, anchor, positive ? HAlign::Left : HAlign::Right, VAlign::Top);
      }
      return;
    }
  }

  bool inside = position == "inside" || (position == "auto" && fits);
  if (position == "auto" && !fits && stacked) {
    // Stacked bars have no room outside: shrink into the bar, or leave the bar unlabelled.
    const double shrink = std::min((rect.width() - 2 * pad) / std::max(size.width(), 1.0),
                                   (rect.height() - 2 * pad) / std::max(size.height(), 1.0));
    // At a factor of 0.68 a 12 size font becomes 8.16 and is kept, while a size of 8 would become
    // 5.44 and the label is dropped.
    if (shrink * style.size < 6) return;
    style.size *= shrink;
    inside = true;
  }
  if (inside) {
    const QColor bar_color =
        parse_color(per_point(member(info["marker"], "color"), bar.point)).value_or(info.color);
    style = text_style(info["insidetextfont"], style);
    // A pattern that replaces the fill leaves the bar mostly background: the text reads on that.
    const Json& pattern = member(info["marker"], "pattern");
    const Json& shape = per_point(member(pattern, "shape"), bar.point);
    const bool hollow = shape.is_string() && !shape.get<std::string>().empty() &&
                        text_or(pattern, "fillmode", "replace") != "overlay";
    // A colour the trace gives for inside texts wins; otherwise it is chosen by what lies behind
    // the text.
    if (!member(info["insidetextfont"], "color").is_string())
      style.color = hollow ? global.color : contrasting_text(bar_color);
    if (vertical(info)) {
      // The label sits at the bar's end, not in its middle: under the top edge for positive values
      // and zero, above the bottom edge for negative ones.
      const QPointF anchor(rect.center().x(), positive ? rect.top() + pad : rect.bottom() - pad);
      draw_text(painter, lines, style, anchor, HAlign::Center, positive ? VAlign::Top : VAlign::Bottom);
    } else {
      const QPointF anchor(positive ? rect.right() - pad : rect.left() + pad, rect.center().y());
      draw_text(painter, lines, style, anchor, positive ? HAlign::Right : HAlign::Left, VAlign::Middle);
    }
    return;
  }
  // Reached by "outside", by any unrecognised position, and by "auto" when the text does not fit
  // and the bars are not stacked.
  style = text_style(info["outsidetextfont"], style);
  if (vertical(info)) {
    const QPointF anchor(rect.center().x(), positive ? rect.top() - pad : rect.bottom() + pad);
    draw_text(painter, lines, style, anchor, HAlign::Center, positive ? VAlign::Bottom : VAlign::Top);
  } else {
    const QPointF anchor(positive ? rect.right() + pad : rect.left() - pad, rect.center().y());
    draw_text(painter, lines, style, anchor, positive ? HAlign::Left : HAlign::Right, VAlign::Middle);
  }
}

// Draws a 12 pixel square in the middle of the box. Settings given per bar are taken from the
// first point, since one symbol stands for the whole trace.
void BarArtist::paint_legend_symbol(QPainter& painter, QRectF box) const {
  const Json& marker = info["marker"];
  const Json& pattern_spec = member(marker, "pattern");
  const QColor color = with_opacity(parse_color(per_point(member(marker, "color"), 0)).value_or(info.color),
                                    number(per_point(member(marker, "opacity"), 0)).value_or(1) * info.opacity);
  const Json& shape = per_point(member(pattern_spec, "shape"), 0);
  QPainterPath area;
  area.addRect(QRectF(box.center().x() - 6, box.center().y() - 6, 12, 12));
  const bool patterned = shape.is_string() && !shape.get<std::string>().empty();
  const bool overlay = text_or(pattern_spec, "fillmode", "replace") == "overlay";
  if (!patterned || overlay) painter.fillPath(area, color);
  if (patterned) {
    BarPattern pattern;
    pattern.shape = shape.get<std::string>();
    pattern.foreground = overlay ? contrasting_text(color) : color;
    // Scaled down so that the pattern still repeats within the small square: a size of 8 becomes
    // 4.8.
    pattern.size = std::clamp(number_or(pattern_spec, "size", 8), 2.0, 200.0) * 0.6;
    pattern.solidity = std::clamp(number_or(pattern_spec, "solidity", 0.3), 0.05, 1.0);
    draw_pattern(painter, area, pattern);
    // The outline keeps the square recognisable where the pattern leaves it mostly empty.
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(area);
  }
}

// Expects the prepared bar traces of one panel, in drawing order, which also sets their order
// within groups and stacks. The steps build on each other: shared bins replace bars, so widths
// come after them, and stacking comes last. Traces that are not drawn take no place in a group.
void arrange_bars(const std::vector<BarArtist*>& traces, const Json& layout) {
  std::vector<BarArtist*> drawn;
  for (BarArtist* t : traces)
    if (t->info.drawn) drawn.push_back(t);
  if (drawn.empty()) return;
  const std::string mode = text_or(layout, "barmode", "group");
  const bool all_histograms =
      std::all_of(drawn.begin(), drawn.end(), [](const BarArtist* t) { return t->is_histogram(); });
  // Histogram bars touch by default because their bins do; one plain bar trace in the panel brings
  // the gap of 0.2 back for all.
  const double bargap = std::clamp(number_or(layout, "bargap", all_histograms ? 0.0 : 0.2), 0.0, 1.0);
  const double groupgap = std::clamp(number_or(layout, "bargroupgap", 0.0), 0.0, 1.0);

  // Stacked or grouped histograms share one set of automatic bins so their bars line up.
  if (mode != "overlay") {
    std::vector<BarArtist*> shared;
    std::vector<double> pooled;
    for (BarArtist* t : drawn) {
      if (!t->is_histogram() || !t->automatic_bins()) continue;
      shared.push_back(t);
      pooled.insert(pooled.end(), t->binned_values().begin(), t->binned_values().end());
    }
    // A histogram alone in wanting automatic bins keeps those it chose while preparing.
    if (shared.size() > 1) {
      const BinSpec bins = choose_bins(pooled, std::nullopt, {}, {}, {});
      for (BarArtist* t : shared) t->use_bins(bins);
    }
  }

  // Distance between neighbouring positions of plain bars: the slot each position owns.
  std::vector<double> positions;
  for (const BarArtist* t : drawn)
    if (!t->is_histogram())
      for (const Bar& b : t->bars) positions.push_back(b.position);
  std::sort(positions.begin(), positions.end());
  // Traces often share positions, and without removing repeats the smallest distance would be zero
  // and the bars would vanish.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  double slot = 1;
  // The closest pair sets the slot for all bars: positions 1, 2 and 4 give 1. With one position or
  // none the slot stays 1.
  if (positions.size() > 1) {
    slot = INFINITY;
    for (std::size_t i = 1; i < positions.size(); ++i) slot = std::min(slot, positions[i] - positions[i - 1]);
  }

  const bool grouped = mode == "group";
  const auto count = static_cast<double>(drawn.size());
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    BarArtist& t = *drawn[k];
    const double own_slot = t.is_histogram() ? t.bin_size : slot;
    const double group_width = own_slot * (1 - bargap);
    // With a slot of 1, a gap of 0.2 and two traces, the group is 0.8 wide and each bar 0.4. The
    // offsets are -0.4 + 0.4 * 0.5 = -0.2 and -0.4 + 0.4 * 1.5 = 0.2, so the group is centred on
    // its position.
    double width = grouped ? group_width / count * (1 - groupgap) : group_width;
    double offset = grouped ? -group_width / 2 + group_width / count * (static_cast<double>(k) + 0.5) : 0;
    // A width given by the trace replaces the computed one, but the bar's place in the group
    // stays.
    if (const auto fixed = number(t.info["width"]); fixed && *fixed > 0) width = *fixed;
    for (Bar& b : t.bars) {
      b.width = width;
      b.offset = offset;
    }
  }

  // Grouped and overlaid bars keep the base of 0 they were made with.
  if (mode != "stack" && mode != "relative") return;
  // Stacks keyed by position; "relative" keeps negative values on their own stack below zero.
  std::map<double, double> up, down;
  for (BarArtist* t : drawn) {
    for (Bar& b : t->bars) {
      // Positions rounded to nine decimals; beyond 1e299 the rounding would overflow and
      // such positions are far apart anyway.
      const double scaled = b.position * 1e9;
      // Rounding lets positions that differ by floating-point noise share a stack: 0.1 + 0.2 and
      // 0.3 get the same key.
      const double key = std::isfinite(scaled) ? std::round(scaled) / 1e9 : b.position;
      const bool below = mode == "relative" && b.value < 0;
      double& top = below ? down[key] : up[key];
      // New stacks start at 0. Values 3, -2 and 4 get the bases 0, 0 and 3 in relative mode, but
      // 0, 3 and 1 in stack mode, where the negative value lowers the common top.
      b.base = top;
      top += b.value;
    }
  }
}

}  // namespace morvane::render
