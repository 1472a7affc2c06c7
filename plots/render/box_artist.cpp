/*
 * Draws box plots and violins, from samples or from summaries that are already computed. Preparing
 * sorts the samples into groups by position and works out the statistics, plus a density curve for
 * violins. arrange_boxes then gives each trace its width and offset, which extending and painting
 * read, so it has to run between them and prepare. Positions and widths are axis coordinates,
 * while sample values stay in data units until point() converts them.
 */
#include "plots/render/box_artist.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <map>

#include "plots/render/color.h"
#include "plots/render/kernel_density.h"
#include "plots/render/markers.h"

namespace morvane::render {

namespace {

const Json null_json;

// A repeatable jitter in [-1, 1) for point i, the same on every run and thread.
double jitter_of(std::size_t i) {
  // Mixes the index so that neighbouring points get unrelated offsets. Unsigned arithmetic wraps
  // on overflow, so the result is well defined.
  std::uint64_t z = i + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // Keeps the top 53 bits, which a double holds exactly, scales them to [0, 1) and stretches that
  // to [-1, 1).
  return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 53) * 2 - 1;
}

}  // namespace

// Prepares the position used when the trace has no positions of its own: x0 or y0 if given,
// otherwise the trace name. It is wrapped in an array so that positions() can return it like
// ordinary data.
BoxArtist::BoxArtist(TraceInfo info_) : Artist(std::move(info_)) {
  const char* position_key = info.horizontal ? "y0" : "x0";
  const Json& given = info[position_key];
  name_position_ = Json::array({given.is_null() ? Json(info.name) : given});
}

// An absent or empty position array is replaced by the single fallback position. prepare() asks
// the base class instead, because it has to tell real positions from the fallback.
const Json& BoxArtist::positions(char letter) const {
  const char position_letter = info.horizontal ? 'y' : 'x';
  if (letter != position_letter) return Artist::positions(letter);
  const Json& own = Artist::positions(letter);
  return own.is_array() && !own.empty() ? own : name_position_;
}

QColor BoxArtist::line_color() const {
  return single_color(info["line"]).value_or(info.color);
}

QColor BoxArtist::fill_color() const {
  return parse_color(info["fillcolor"]).value_or(with_opacity(line_color(), 0.5));
}

// Reduces the setting to one string. True and a missing value mean "outliers", false means "none",
// and strings pass through unchanged.
std::string BoxArtist::points_mode() const {
  const Json& mode = info[violin() ? "points" : "boxpoints"];
  if (mode.is_boolean()) return mode.get<bool>() ? "outliers" : "none";
  return mode.is_string() ? mode.get<std::string>() : "outliers";
}

// Groups the samples by position and computes what painting needs for each group. Summaries take
// another path, which leaves the sample lists empty.
void BoxArtist::prepare(const Axis& x, const Axis& y) {
  groups_.clear();
  const Axis& across = info.horizontal ? y : x;
  const Axis& along = info.horizontal ? x : y;
  const auto& values = elements(info[info.horizontal ? "x" : "y"]);
  const Json& own_positions = Artist::positions(info.horizontal ? 'y' : 'x');
  // Positions count when there is exactly one per value. Otherwise all samples go into one group
  // at the fallback position.
  const bool per_value = own_positions.is_array() && own_positions.size() == values.size();

  if (!violin() && !elements(info["q1"]).empty()) {
    prepare_summaries(across, along);
    return;
  }
  // The map joins samples with equal coordinates and yields the groups in ascending order of
  // position.
  std::map<double, std::vector<double>> by_position;
  const double single = across.coordinate(name_position_[0]);
  // A name that has no coordinate on this axis, such as text on a numeric one, gives way to the
  // index of the trace.
  const double fallback = std::isfinite(single) ? single : static_cast<double>(info.index);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double v = as_number(values[i]);
    // The second test drops values the axis can't show, such as zero or negative ones on a log
    // axis.
    if (!std::isfinite(v) || !std::isfinite(along.coordinate(v))) continue;
    const double p = per_value ? across.coordinate(own_positions[i]) : fallback;
    if (std::isfinite(p)) by_position[p].push_back(v);
  }
  for (auto& [position, group_values] : by_position) {
    Group g;
    g.position = position;
    g.values = std::move(group_values);
    // Groups for which no statistics can be computed are left out.
    if (!box_statistics(g.values, g.stats)) continue;
    if (violin()) {
      const double bandwidth = number(info["bandwidth"]).value_or(scott_bandwidth(g.values));
      const bool hard = text_or(*info.json, "spanmode", "soft") == "hard";
      const double low = g.values.empty() ? 0 : *std::min_element(g.values.begin(), g.values.end());
      const double high = g.values.empty() ? 0 : *std::max_element(g.values.begin(), g.values.end());
      // The "hard" mode ends the violin at the outermost samples. The default lets it taper off
      // two bandwidths further: samples from 10 to 20 with a bandwidth of 1.5 give a curve from 7
      // to 23.
      const double from = hard ? low : low - 2 * bandwidth, to = hard ? high : high + 2 * bandwidth;
      const int steps = 128;
      // Produces 129 points with both ends included. They ascend, which the binary search in
      // paint_violin relies on, and the density has one entry for each.
      for (int i = 0; i <= steps; ++i) g.grid.push_back(from + (to - from) * i / steps);
      g.density = kernel_density(g.values, bandwidth, g.grid);
    }
    groups_.push_back(std::move(g));
  }
}

// Boxes given by their summary (q1, median, q3, lowerfence, upperfence, mean, sd), one per
// position; the samples are not in the trace, so there are no points to draw.
void BoxArtist::prepare_summaries(const Axis& across, const Axis& along) {
  const auto& q1 = elements(info["q1"]);
  const Json& own_positions = Artist::positions(info.horizontal ? 'y' : 'x');
  // Reads entry i of a summary field and falls back when it is missing or not a finite number.
  const auto at = [&](const char* key, std::size_t i, double fallback) {
    const double v = as_number(per_point(info[key], i));
    return std::isfinite(v) ? v : fallback;
  };
  for (std::size_t i = 0; i < q1.size(); ++i) {
    Group g;
    // A position array shorter than the list of boxes leaves the remaining boxes at the fallback
    // position.
    const Json& given = own_positions.is_array() && i < own_positions.size() ? own_positions[i] : name_position_[0];
    const double p = across.coordinate(given);
    g.position = std::isfinite(p) ? p : static_cast<double>(info.index);
    g.stats.q1 = as_number(q1[i]);
    g.stats.median = at("median", i, NAN);
    g.stats.q3 = at("q3", i, NAN);
    // The three quartiles are required. The other fields have substitutes: missing fences collapse
    // onto the quartiles, so the whiskers have no length, and a missing mean becomes the median.
    if (!std::isfinite(g.stats.q1) || !std::isfinite(g.stats.median) || !std::isfinite(g.stats.q3)) continue;
    g.stats.lower_whisker = at("lowerfence", i, g.stats.q1);
    g.stats.upper_whisker = at("upperfence", i, g.stats.q3);
    g.stats.mean = at("mean", i, g.stats.median);
    g.stats.sd = at("sd", i, 0);
    if (!std::isfinite(along.coordinate(g.stats.lower_whisker)) || !std::isfinite(along.coordinate(g.stats.upper_whisker)))
      continue;
    groups_.push_back(std::move(g));
  }
}

std::vector<double> BoxArtist::position_list() const {
  std::vector<double> out;
  for (const Group& g : groups_) out.push_back(g.position);
  return out;
}

// Reserves room for the box width and for all samples, outliers included, whether or not points
// are drawn.
void BoxArtist::extend(Extent& x, Extent& y) const {
  Extent& across = info.horizontal ? y : x;
  Extent& along = info.horizontal ? x : y;
  along.padded = true;
  for (const Group& g : groups_) {
    across.add(g.position + offset - width / 2);
    across.add(g.position + offset + width / 2);
    // The tails of a violin can reach beyond its samples, so the ends of the curve are added as
    // well.
    if (violin() && !g.grid.empty()) {
      along.add(g.grid.front());
      along.add(g.grid.back());
    }
    // A box from a summary has no samples, so its whiskers set the range.
    along.add(g.values.empty() ? g.stats.lower_whisker : *std::min_element(g.values.begin(), g.values.end()));
    along.add(g.values.empty() ? g.stats.upper_whisker : *std::max_element(g.values.begin(), g.values.end()));
  }
}

// Takes a position in axis coordinates and a value in data units, and swaps the two for horizontal
// traces. The drawing code can thus be written once for both directions.
QPointF BoxArtist::point(const Axis& across, const Axis& along, double a, double v) const {
  const double p = across.pixel(a);
  const double q = along.pixel(along.coordinate(v));
  return info.horizontal ? QPointF(q, p) : QPointF(p, q);
}

// Paints the violin first, then the optional inner box, then the points, so the finer detail stays
// visible.
void BoxArtist::paint(QPainter& painter, const Axis& x, const Axis& y) const {
  const Axis& across = info.horizontal ? y : x;
  const Axis& along = info.horizontal ? x : y;
  for (const Group& g : groups_) {
    if (violin()) {
      paint_violin(painter, g, across, along);
      const Json& inner = info["box"];
      if (boolean_or(inner, "visible", false))
        paint_box(painter, g, across, along, std::clamp(number_or(inner, "width", 0.25), 0.0, 1.0));
    } else {
      paint_box(painter, g, across, along, 1.0);
    }
    paint_points(painter, g, across, along);
  }
}

// Also serves as the inner box of a violin, where relative_width narrows it, the fill is mostly
// white and the whiskers have no caps.
void BoxArtist::paint_box(QPainter& painter, const Group& g, const Axis& across, const Axis& along,
                          double relative_width) const {
  const BoxStatistics& s = g.stats;
  const double center = g.position + offset;
  const double half = width / 2 * relative_width;
  const double line_width = std::clamp(number_or(info["line"], "width", 2), 0.0, 20.0);
  const QColor line = with_opacity(line_color(), info.opacity);
  QPen pen(line, line_width);
  pen.setJoinStyle(Qt::MiterJoin);

  QPolygonF box;
  box << point(across, along, center - half, s.q1) << point(across, along, center + half, s.q1)
      << point(across, along, center + half, s.q3) << point(across, along, center - half, s.q3);
  painter.setPen(line_width > 0 ? pen : QPen(Qt::NoPen));
  painter.setBrush(violin() ? with_opacity(Qt::white, 0.9 * info.opacity) : with_opacity(fill_color(), info.opacity));
  painter.drawPolygon(box);
  // A line width of 0 removes the outline, but the median and whiskers are still drawn with a 1
  // pixel pen, since the box would say little without them.
  if (line_width <= 0) pen = QPen(line, 1);
  painter.setPen(pen);
  painter.drawLine(point(across, along, center - half, s.median), point(across, along, center + half, s.median));
  if (!violin()) {
    // This is half the length of a cap: at the default of 0.5, a box 0.6 wide has caps reaching
    // 0.15 either side of its centre.
    const double cap = half * std::clamp(number_or(*info.json, "whiskerwidth", 0.5), 0.0, 1.0);
    painter.drawLine(point(across, along, center, s.q1), point(across, along, center, s.lower_whisker));
    painter.drawLine(point(across, along, center, s.q3), point(across, along, center, s.upper_whisker));
    painter.drawLine(point(across, along, center - cap, s.lower_whisker), point(across, along, center + cap, s.lower_whisker));
    painter.drawLine(point(across, along, center - cap, s.upper_whisker), point(across, along, center + cap, s.upper_whisker));
  } else {
    painter.drawLine(point(across, along, center, s.q1), point(across, along, center, s.lower_whisker));
    painter.drawLine(point(across, along, center, s.q3), point(across, along, center, s.upper_whisker));
  }

  const Json& mean = info["boxmean"];
  const bool show_mean = (mean.is_boolean() && mean.get<bool>()) || (mean.is_string() && mean.get<std::string>() == "sd");
  if (show_mean && !violin()) {
    QPen dashed = pen;
    dashed.setDashPattern({3, 3});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(point(across, along, center - half, s.mean), point(across, along, center + half, s.mean));
    if (mean.is_string()) {  // "sd": a diamond one standard deviation either side
      QPolygonF diamond;
      diamond << point(across, along, center, s.mean - s.sd) << point(across, along, center + half, s.mean)
              << point(across, along, center, s.mean + s.sd) << point(across, along, center - half, s.mean);
      painter.drawPolygon(diamond);
    }
  }
}

void BoxArtist::paint_violin(QPainter& painter, const Group& g, const Axis& across, const Axis& along) const {
  if (g.grid.empty()) return;
  const double peak = *std::max_element(g.density.begin(), g.density.end());
  // Written as a negation so that a NaN peak is rejected too, before it is used as a divisor.
  if (!(peak > 0)) return;
  const double center = g.position + offset;
  const double half = width / 2;
  const std::string side = text_or(*info.json, "side", "both");
  // A factor of 0 flattens that side onto the centre line and leaves half a violin.
  const double upper = side == "negative" ? 0 : 1, lower = side == "positive" ? 0 : 1;
  QPolygonF shape;
  // Goes up one side and back down the other, which gives a closed outline. Dividing by the peak
  // makes the widest place fill the whole half width in each group.
  for (std::size_t i = 0; i < g.grid.size(); ++i)
    shape << point(across, along, center + upper * half * g.density[i] / peak, g.grid[i]);
  for (std::size_t i = g.grid.size(); i-- > 0;)
    shape << point(across, along, center - lower * half * g.density[i] / peak, g.grid[i]);
  const double line_width = std::clamp(number_or(info["line"], "width", 2), 0.0, 20.0);
  painter.setPen(line_width > 0 ? QPen(with_opacity(line_color(), info.opacity), line_width) : QPen(Qt::NoPen));
  painter.setBrush(with_opacity(fill_color(), info.opacity));
  painter.drawPolygon(shape);

  const Json& meanline = info["meanline"];
  if (boolean_or(meanline, "visible", false)) {
    // The mean line spans the violin's width at the mean.
    const auto at = std::lower_bound(g.grid.begin(), g.grid.end(), g.stats.mean);
    // Takes the first curve point at or above the mean, limited to the last one in case the mean
    // lies past the end.
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(at - g.grid.begin()), g.grid.size() - 1);
    const double reach = half * g.density[i] / peak;
    const QColor color = parse_color(member(meanline, "color")).value_or(line_color());
    painter.setPen(QPen(with_opacity(color, info.opacity), number_or(meanline, "width", std::max(line_width, 1.0))));
    painter.drawLine(point(across, along, center - lower * reach, g.stats.mean),
                     point(across, along, center + upper * reach, g.stats.mean));
  }
}

void BoxArtist::paint_points(QPainter& painter, const Group& g, const Axis& across, const Axis& along) const {
  const std::string mode = points_mode();
  if (mode == "none" || mode == "false") return;
  const bool all = mode == "all";
  const Json& marker = info["marker"];
  const double size = std::clamp(number(member(marker, "size")).value_or(6), 0.0, 100.0);
  const MarkerShape shape = marker_shape(member(marker, "symbol"), size);
  MarkerStyle style;
  style.fill = with_opacity(single_color(marker).value_or(line_color()),
                            number_or(marker, "opacity", 1) * info.opacity);
  // With all points shown, the defaults set them beside the box and spread them; outliers alone
  // stay on its centre line.
  const double jitter = std::clamp(number_or(*info.json, "jitter", all ? 0.3 : 0.0), 0.0, 1.0);
  const double pointpos = std::clamp(number_or(*info.json, "pointpos", all ? -1.5 : 0.0), -2.0, 2.0);
  // Counted in half widths: -1.5 on a box 0.4 wide shifts the points by -0.3, past the edge at
  // -0.2.
  const double center = g.position + offset + pointpos * width / 2 * (violin() ? 1.0 : 1.0);
  const std::vector<double>& shown = all ? g.values : g.stats.outliers;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // With a jitter of 0.3 and a width of 0.4 the points spread by up to 0.03 either way. The
    // offset depends on the index, so points don't move between repaints.
    const double a = center + jitter * width / 2 * 0.5 * jitter_of(i);
    draw_marker(painter, shape, point(across, along, a, shown[i]), style);
  }
}

void BoxArtist::paint_legend_symbol(QPainter& painter, QRectF box) const {
  const QRectF square(box.center().x() - 6, box.center().y() - 6, 12, 12);
  painter.setPen(QPen(with_opacity(line_color(), info.opacity), 2));
  painter.setBrush(with_opacity(fill_color(), info.opacity));
  painter.drawRect(square);
}

// Boxes and violins are arranged separately, each with their own layout settings, so one kind
// doesn't narrow the other.
void arrange_boxes(const std::vector<BoxArtist*>& traces, const Json& layout) {
  for (const bool violins : {false, true}) {
    std::vector<BoxArtist*> kind;
    for (BoxArtist* t : traces)
      if (t->violin() == violins && t->info.drawn) kind.push_back(t);
    if (kind.empty()) continue;
    std::vector<double> positions;
    for (const BoxArtist* t : kind)
      for (double p : t->position_list()) positions.push_back(p);
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // The smallest distance between different positions is the room each one has; a single
    // position gets 1.
    double slot = 1;
    if (positions.size() > 1) {
      slot = INFINITY;
      for (std::size_t i = 1; i < positions.size(); ++i) slot = std::min(slot, positions[i] - positions[i - 1]);
    }
    const char* prefix = violins ? "violin" : "box";
    const double gap = std::clamp(number_or(layout, (std::string(prefix) + "gap").c_str(), 0.3), 0.0, 1.0);
    const double group_gap = std::clamp(number_or(layout, (std::string(prefix) + "groupgap").c_str(), 0.3), 0.0, 1.0);
    const bool grouped = text_or(layout, (std::string(prefix) + "mode").c_str(), "overlay") == "group";
    const double group_width = slot * (1 - gap);
    const auto n = static_cast<double>(kind.size());
    for (std::size_t k = 0; k < kind.size(); ++k) {
      BoxArtist& t = *kind[k];
      // Three grouped traces with a slot of 1 and both gaps at 0.3 share a width of 0.7. Each is
      // about 0.163 wide, at offsets of about -0.233, 0 and 0.233.
      t.width = grouped ? group_width / n * (1 - group_gap) : group_width;
      t.offset = grouped ? -group_width / 2 + group_width / n * (static_cast<double>(k) + 0.5) : 0;
      // Replaces the width but not the offset, so a wide setting can make grouped boxes overlap.
      if (const auto fixed = number(t.info["width"]); fixed && *fixed > 0) t.width = *fixed;
    }
  }
}

}  // namespace morvane::render
