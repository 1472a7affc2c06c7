/*
 * Builds a whole figure from its JSON description and paints it. Construction turns the traces
 * into artists and pies, derives the axes they use, lets the artists prepare their data, and from
 * that finds ranges, legend and pixel positions. The axes are the shared state: artists read them
 * to convert data, and their ranges in turn come from what the artists report. Painting changes
 * none of this and only draws the finished scene from back to front.
 */
#include "plots/render/figure_scene.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <set>

#include "plots/render/annotations.h"
#include "plots/render/bar_artist.h"
#include "plots/render/box_artist.h"
#include "plots/render/color.h"
#include "plots/render/scatter_artist.h"

namespace morvane::render {

namespace {

constexpr double minimum_plot_share = 0.3;  // grown margins leave at least this much plot

// A stated order decides by itself; without one, a category array is enough.
bool category_order_is_array(const Axis& axis) {
  const auto order = text(*axis.spec, "categoryorder");
  return order ? *order == "array" : axis["categoryarray"].is_array();
}

// No result means that the type is to be found from the data, which also holds for unrecognised
// names.
std::optional<AxisType> given_type(const Axis& axis) {
  const std::string type = text_or(*axis.spec, "type", "-");
  if (type == "linear") return AxisType::Linear;
  if (type == "log") return AxisType::Log;
  if (type == "category" || type == "multicategory") return AxisType::Category;
  if (type == "date") return AxisType::Date;
  return std::nullopt;
}

// The part of an axis id after its letter: "x2" gives "2" and "x" gives an empty text, so that
// partner() can pair x2 with y2.
std::string number_suffix(const std::string& id) { return id.size() > 1 ? id.substr(1) : ""; }

}  // namespace

// The order of the calls matters. Axes are made from the artists' ids and values, preparing needs
// the axis types, ranges need bars and boxes already arranged, and placing the axes needs the
// ranges as well as the size of the legend.
FigureScene::FigureScene(const Json& figure, QSizeF size)
    : layout_(member(figure, "layout")), size_(size) {
  font_ = text_style(member(layout_, "font"), TextStyle{});
  const Json& margin = member(layout_, "margin");
  auto margin_of = [&](const char* key, double fallback) {
    return std::clamp(number_or(margin, key, fallback), 0.0, 10000.0);
  };
  margins_ = {margin_of("l", 80), margin_of("r", 80), margin_of("t", 100), margin_of("b", 80)};
  make_artists(member(figure, "data"));
  make_axes();
  prepare_artists();
  set_ranges();
  make_legend();
  place_axes();
}

// Entries that are no objects or of an unknown kind are left out, yet the index passed on still
// counts them, so a trace keeps its number in the data.
void FigureScene::make_artists(const Json& data) {
  std::size_t pie_colors = 0;
  const auto& traces = elements(data);
  for (std::size_t i = 0; i < traces.size(); ++i) {
    if (!traces[i].is_object()) continue;
    TraceInfo info = read_trace_info(traces[i], i);
    switch (info.kind) {
      case TraceKind::Bar:
      case TraceKind::Histogram: artists_.push_back(std::make_unique<BarArtist>(std::move(info), layout_)); break;
      case TraceKind::Box:
      case TraceKind::Violin: artists_.push_back(std::make_unique<BoxArtist>(std::move(info))); break;
      case TraceKind::Scatter: artists_.push_back(std::make_unique<ScatterArtist>(std::move(info), layout_)); break;
      case TraceKind::Pie:
        pies_.emplace_back(std::move(info), layout_, pie_colors);
        // Pies continue one another's default colours: if the first used three, the second starts
        // at the fourth.
        pie_colors += pies_.back().default_colors_used();
        break;
      case TraceKind::Unknown: break;  // trace kinds we do not draw are left out
    }
  }
}

// Creates one axis per id in use. The artists must exist already, because the type and the
// categories are taken from their positions.
void FigureScene::make_axes() {
  std::vector<std::string> ids;
  for (const auto& a : artists_) {
    ids.push_back(a->info.x_id);
    ids.push_back(a->info.y_id);
  }
  // A figure without anything to draw still gets one empty panel. With pies alone there are no
  // axes.
  if (artists_.empty() && pies_.empty()) ids = {"x", "y"};
  for (const std::string& id : ids) {
    if (axes_.count(id)) continue;
    Axis axis;
    axis.letter = id[0];
    axis.id = id;
    axis.spec = &member(layout_, axis_key(id).c_str());
    axis.visible = boolean_or(*axis.spec, "visible", true);
    set_axis_type_and_categories(axis);
    axes_.emplace(id, std::move(axis));
  }
}

// A stated type wins; otherwise the first trace on the axis with a non-empty array of positions
// decides for all of them. If there is none, the type keeps its initial value.
void FigureScene::set_axis_type_and_categories(Axis& axis) const {
  auto on_axis = [&](const Artist& a) { return (axis.letter == 'x' ? a.info.x_id : a.info.y_id) == axis.id; };
  if (const auto type = given_type(axis)) {
    axis.type = *type;
  } else {
    for (const auto& a : artists_) {
      const Json& values = a->positions(axis.letter);
      if (!on_axis(*a) || !values.is_array() || values.empty()) continue;
      axis.type = detect_type(values);
      break;
    }
  }
  if (axis.type != AxisType::Category) return;
  // Listed categories are added before those in the data, so they come first on the axis.
  if (category_order_is_array(axis))
    for (const Json& v : elements(axis["categoryarray"])) axis.add_category(as_label(v));
  // Hidden traces are not skipped, so their categories hold a place on the axis too.
  for (const auto& a : artists_) {
    if (!on_axis(*a)) continue;
    for (const Json& v : elements(a->positions(axis.letter)))
      if (!v.is_null()) axis.add_category(as_label(v));
  }
  const std::string order = text_or(*axis.spec, "categoryorder", "");
  if (order == "category ascending" || order == "category descending") {
    std::sort(axis.categories.begin(), axis.categories.end());
    if (order == "category descending") std::reverse(axis.categories.begin(), axis.categories.end());
    // Sorting moves the labels, so the index has to be rebuilt to match; otherwise labels would
    // still lead to their old coordinates.
    axis.category_index.clear();
    for (std::size_t i = 0; i < axis.categories.size(); ++i)
      axis.category_index[axis.categories[i]] = static_cast<double>(i);
  }
}

// Groups the artists by their pair of axes, since traces share slots and stacks within one panel.
// Arranging waits until all are prepared, because a bar's width depends on how many traces stand
// beside it and its base on those below.
void FigureScene::prepare_artists() {
  std::map<std::pair<std::string, std::string>, std::vector<BarArtist*>> bars;
  std::map<std::pair<std::string, std::string>, std::vector<BoxArtist*>> boxes;
  for (const auto& a : artists_) {
    if (!a->info.drawn) continue;
    a->prepare(axes_.at(a->info.x_id), axes_.at(a->info.y_id));
    const auto panel_key = std::make_pair(a->info.x_id, a->info.y_id);
    if (auto* bar = dynamic_cast<BarArtist*>(a.get())) bars[panel_key].push_back(bar);
    if (auto* box = dynamic_cast<BoxArtist*>(a.get())) boxes[panel_key].push_back(box);
  }
  for (const auto& [_, group] : bars) arrange_bars(group, layout_);
  for (const auto& [_, group] : boxes) arrange_boxes(group, layout_);
}

// Gathers what the drawn artists report per axis, pools it for axes that match each other, and
// sets the limits from the pooled lists.
void FigureScene::set_ranges() {
  std::map<std::string, std::vector<Extent>> extents;
  for (const auto& a : artists_) {
    if (!a->info.drawn) continue;
    Extent x, y;
    a->extend(x, y);
    extents[a->info.x_id].push_back(x);
    extents[a->info.y_id].push_back(y);
  }
  // Axes that match another share its range: pool their extents under the matched one.
  auto root_of = [&](const std::string& id) {
    std::string root = id;
    // Follows chains such as x3 to x2 to x. The limit on hops ends the search when axes match each
    // other in a circle.
    for (int hops = 0; hops < 8; ++hops) {
      const auto target = text(*axes_.at(root).spec, "matches");
      if (!target || !axes_.count(*target) || *target == root) break;
      root = *target;
    }
    return root;
  };
  std::map<std::string, std::vector<Extent>> pooled;
  for (const auto& [id, list] : extents) {
    auto& target = pooled[root_of(id)];
    target.insert(target.end(), list.begin(), list.end());
  }
  for (auto& [id, axis] : axes_) {
    const std::string root = root_of(id);
    Axis& owner = axes_.at(root);
    if (root == id) set_range(axis, pooled[id]);
    else {
      // The loop may reach this axis before the one it matches, so the owner's range is set here
      // before it is copied.
      set_range(owner, pooled[root]);
      axis.low = owner.low;
      axis.high = owner.high;
    }
  }
}

// Collects the entries with their trace index, because artists and pies are kept in separate lists
// and have to be merged back into the order of the data.
void FigureScene::make_legend() {
  std::vector<std::pair<std::size_t, std::vector<LegendEntry>>> by_trace;
  std::size_t listed = 0;
  bool stacked_bars = false;
  const std::string barmode = text_or(layout_, "barmode", "group");
  for (const auto& a : artists_) {
    if (!a->info.in_legend) continue;
    ++listed;
    if ((a->info.kind == TraceKind::Bar || a->info.kind == TraceKind::Histogram) && barmode == "stack")
      stacked_bars = true;
    const Artist* artist = a.get();
    // The entry refers to the artist by plain pointer, so the legend may not outlive the list that
    // owns the artists.
    by_trace.push_back({a->info.index,
                        {{a->info.name, [artist](QPainter& p, QRectF box) { artist->paint_legend_symbol(p, box); },
                          a->info.legend_only}}});
  }
  for (const PieArtist& pie : pies_) {
    std::vector<LegendEntry> entries;
    pie.add_legend_entries(entries);
    if (!entries.empty()) listed += 2;  // a pie lists its slices even alone
    by_trace.push_back({pie.info.index, std::move(entries)});
  }
  // By default one ordinary trace alone shows no legend, while two traces or one pie with entries
  // do. An explicit setting overrides the count.
  const bool shown = boolean_or(layout_, "showlegend", listed > 1);
  if (!shown) return;
  std::stable_sort(by_trace.begin(), by_trace.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LegendEntry> entries;
  for (auto& [_, list] : by_trace)
    for (auto& e : list) entries.push_back(std::move(e));
  // Stacked bars grow upwards, so listing them in reverse puts the topmost bar first, as in the
  // picture. This default applies to "stack" but not to "relative".
  const std::string order = text_or(member(layout_, "legend"), "traceorder", stacked_bars ? "reversed" : "normal");
  // The word need only occur in the setting, so combined values that contain it reverse the list
  // too.
  if (order.find("reversed") != std::string::npos) std::reverse(entries.begin(), entries.end());
  if (entries.empty()) return;
  legend_.emplace(layout_, font_, std::move(entries));
}

// Starts from the margins, makes room for the legend, and places the axes once to learn how much
// space their labels need. If something would leave the paper, the plot area shrinks and the axes
// are placed a second time.
void FigureScene::place_axes() {
  const double width = size_.width(), height = size_.height();
  plot_ = QRectF(QPointF(margins_.l, margins_.t), QPointF(width - margins_.r, height - margins_.b));
  if (plot_.width() < 10) plot_.setWidth(10);
  if (plot_.height() < 10) plot_.setHeight(10);
  if (legend_ && legend_->outside_right()) {
    // The legend stands 2% of the plot width right of the plot area and must fit the paper.
    const double right = (width - legend_->size().width() + 0.02 * plot_.left()) / 1.02;
    if (right < plot_.right()) plot_.setRight(std::max(plot_.left() + width * minimum_plot_share, right));
  }
  place_axes_once();

  // Tick labels and titles that would leave the paper take room from the plot area instead.
  double need_bottom = 0, need_left = 0, need_top = 0;
  for (const auto& [id, axis] : axes_) {
    if (!axis.visible) continue;
    const AxisDecor& decor = decor_.at(id);
    const double line = anchor_line(axis);
    // The depth of the labels is measured from the axis line. On a paper 450 high, a line at 370
    // with a depth of 95 needs 370 + 95 - 450 + 2 = 17 pixels more.
    if (axis.letter == 'x' && !decor.far_side) need_bottom = std::max(need_bottom, line + decor.depth() - height + 2);
    if (axis.letter == 'x' && decor.far_side) need_top = std::max(need_top, decor.depth() - line + 2);
    if (axis.letter == 'y' && !decor.far_side) need_left = std::max(need_left, decor.depth() - line + 2);
  }
  const double max_bottom = plot_.height() * (1 - minimum_plot_share);
  const double max_left = plot_.width() * (1 - minimum_plot_share);
  if (need_bottom > 0 || need_left > 0 || need_top > 0) {
    plot_.setBottom(plot_.bottom() - std::min(need_bottom, max_bottom));
    plot_.setTop(plot_.top() + std::min(need_top, max_bottom / 2));
    plot_.setLeft(plot_.left() + std::min(need_left, max_left));
    // Ticks and label plans were made for the larger area and have to be worked out again for the
    // new one.
    place_axes_once();
  }
}

// Sets the pixel ends of each axis, then plans the labels, then settles the corners. The loops are
// separate because the last one reads the plans and pixel ends of two axes at once.
void FigureScene::place_axes_once() {
  for (auto& [id, axis] : axes_) {
    const auto& domain = elements(axis["domain"]);
    double d0 = 0, d1 = 1;
    if (domain.size() == 2) {
      d0 = std::clamp(number(domain[0]).value_or(0), 0.0, 1.0);
      d1 = std::clamp(number(domain[1]).value_or(1), 0.0, 1.0);
      // An empty or reversed domain falls back to the full length.
      if (d1 <= d0) d0 = 0, d1 = 1;
    }
    if (axis.letter == 'x') {
      // A domain of 0.55 to 1 on a plot that starts at 80 and is 540 wide gives 377 to 620.
      axis.pixel_low = plot_.left() + d0 * plot_.width();
      axis.pixel_high = plot_.left() + d1 * plot_.width();
    } else {
      // Pixel rows grow downwards, so the low end of a vertical axis has the larger pixel value.
      axis.pixel_low = plot_.bottom() - d0 * plot_.height();
      axis.pixel_high = plot_.bottom() - d1 * plot_.height();
    }
    make_ticks(axis);
  }
  for (auto& [id, axis] : axes_) decor_[id] = plan_axis(axis, font_);
  for (const auto& [id, axis] : axes_) {
    const Axis* y = partner(axis);
    if (axis.letter == 'x' && y) clear_corner(decor_[id], axis, anchor_line(axis), *y, decor_.at(y->id), anchor_line(*y));
  }
}

// Finds the crossing axis in three steps: the anchor if it names an axis of the other letter, then
// the one with the same number, then the first of that letter. The result is null when none of
// them exists, and callers have to allow for that.
const Axis* FigureScene::partner(const Axis& axis) const {
  const char other = axis.letter == 'x' ? 'y' : 'x';
  const Axis* found = this->axis(text_or(*axis.spec, "anchor", ""));
  if (!found || found->letter != other) found = this->axis(std::string(1, other) + number_suffix(axis.id));
  if (!found) found = this->axis(std::string(1, other));
  return found;
}

const Axis* FigureScene::axis(const std::string& id) const {
  const auto it = axes_.find(id);
  return it == axes_.end() ? nullptr : &it->second;
}

// Gives the pixel row of a horizontal axis line or the pixel column of a vertical one. It reads
// the partner's pixel ends, so those must be set first.
double FigureScene::anchor_line(const Axis& axis) const {
  const bool far = decor_.count(axis.id) && decor_.at(axis.id).far_side;
  if (text_or(*axis.spec, "anchor", "") == "free") {
    const double position = std::clamp(number_or(*axis.spec, "position", 0), 0.0, 1.0);
    // The position is a share of the whole plot area: 0.25 puts a horizontal axis a quarter of the
    // height above the bottom.
    return axis.letter == 'x' ? plot_.bottom() - position * plot_.height() : plot_.left() + position * plot_.width();
  }
  const Axis* other = partner(axis);
  if (!other) return axis.letter == 'x' ? (far ? plot_.top() : plot_.bottom()) : (far ? plot_.right() : plot_.left());
  const double a = other->pixel_low, b = other->pixel_high;
  // Comparing the ends instead of trusting their order finds the right edge in either direction:
  // the larger row is the bottom one.
  if (axis.letter == 'x') return far ? std::min(a, b) : std::max(a, b);
  return far ? std::max(a, b) : std::min(a, b);
}

QRectF FigureScene::panel(const Artist& artist) const {
  const Axis& x = axes_.at(artist.info.x_id);
  const Axis& y = axes_.at(artist.info.y_id);
  return QRectF(QPointF(std::min(x.pixel_low, x.pixel_high), std::min(y.pixel_low, y.pixel_high)),
                QPointF(std::max(x.pixel_low, x.pixel_high), std::max(y.pixel_low, y.pixel_high)));
}

// Draws from back to front, so what comes later covers what came before: backgrounds and grids,
// traces, axis lines, annotations, pies, legend and title.
void FigureScene::paint(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF paper(QPointF(0, 0), size_);
  painter.fillRect(paper, parse_color(member(layout_, "paper_bgcolor")).value_or(Qt::white));

  // A set, so that a panel shared by several traces is filled once. All backgrounds come before
  // any grid or trace, because axes laid over the same area would otherwise paint over each
  // other's content.
  std::set<std::pair<std::string, std::string>> panels;
  for (const auto& a : artists_) panels.insert({a->info.x_id, a->info.y_id});
  if (artists_.empty() && pies_.empty()) panels.insert({"x", "y"});
  const QColor plot_background = parse_color(member(layout_, "plot_bgcolor")).value_or(Qt::white);
  for (const auto& [x_id, y_id] : panels) {
    const Axis& x = axes_.at(x_id);
    const Axis& y = axes_.at(y_id);
    painter.fillRect(QRectF(QPointF(std::min(x.pixel_low, x.pixel_high), std::min(y.pixel_low, y.pixel_high)),
                            QPointF(std::max(x.pixel_low, x.pixel_high), std::max(y.pixel_low, y.pixel_high))),
                     plot_background);
  }
  for (const auto& [id, axis] : axes_) {
    // Grid lines span the panel of the axis this one is anchored to.
    const double line = anchor_line(axis);
    const Axis* other = partner(axis);
    // Without a partner both ends coincide and the grid lines have no length.
    const double from = other ? other->pixel_low : line, to = other ? other->pixel_high : line;
    paint_grid(painter, axis, from, to);
  }

  // The kind of trace decides first and the order in the data second, so scatter points lie on top
  // of bars even if their trace comes earlier.
  for (const Layer layer : {Layer::Bars, Layer::Violins, Layer::Boxes, Layer::Scatter}) {
    for (const auto& a : artists_) {
      if (!a->info.drawn || a->layer() != layer) continue;
      painter.save();
      // The extra pixel keeps lines on the very edge of the panel from being cut. Saving and
      // restoring confines the clip to this one artist.
      painter.setClipRect(panel(*a).adjusted(-1, -1, 1, 1));
      a->paint(painter, axes_.at(a->info.x_id), axes_.at(a->info.y_id));
      painter.restore();
    }
  }
  for (const auto& [id, axis] : axes_) paint_axis(painter, axis, decor_.at(id), anchor_line(axis));
  paint_annotations(painter, layout_, font_, plot_, [this](const std::string& id, const Json& value) {
    const Axis* on = axis(id);
    // An unknown axis is answered with NaN, as there is no pixel to give.
    return on ? on->pixel(on->coordinate(value)) : std::nan("");
  });
  for (const PieArtist& pie : pies_) pie.paint(painter, plot_);
  if (legend_) legend_->paint(painter, legend_->place(plot_, paper));
  paint_title(painter);
}

// Accepts the title as plain text or as an object with text, font and position.
void FigureScene::paint_title(QPainter& painter) const {
  const Json& title = member(layout_, "title");
  const std::string content = title.is_string() ? title.get<std::string>() : text_or(title, "text", "");
  if (content.empty()) return;
  TextStyle base = font_;
  base.size = font_.size * 1.4;
  const TextStyle style = text_style(member(title, "font"), base);
  const double fx = std::clamp(number_or(title, "x", 0.5), 0.0, 1.0);
  const std::string xanchor = text_or(title, "xanchor", "auto");
  // Without a stated anchor the text aligns by where it stands: left in the first third of the
  // paper, right in the last, centred between them.
  HAlign h = fx < 1.0 / 3 ? HAlign::Left : fx > 2.0 / 3 ? HAlign::Right : HAlign::Center;
  if (xanchor == "left") h = HAlign::Left;
  if (xanchor == "center") h = HAlign::Center;
  if (xanchor == "right") h = HAlign::Right;
  double y = margins_.t / 2;
  VAlign v = VAlign::Middle;
  if (const auto fy = number(title, "y")) {
    // The fraction counts from the bottom, so 0.9 on a paper 450 high gives row 45. A title in the
    // upper half hangs down from that row and one in the lower half stands on it, which keeps the
    // text towards the inside.
    y = (1 - std::clamp(*fy, 0.0, 1.0)) * size_.height();
    v = *fy > 0.5 ? VAlign::Top : VAlign::Bottom;
  }
  const QStringList lines = text_lines(content);
  const double block = text_size(lines, style).height();
  // With a top margin of 100 the middle is at 50; a block 120 high would begin at -10, so it moves
  // down to 62.
  if (v == VAlign::Middle) y = std::max(y, block / 2 + 2);  // a tall title stays on the paper
  draw_text(painter, lines, style, QPointF(fx * size_.width(), y), h, v);
}

}  // namespace morvane::render
