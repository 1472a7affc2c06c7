#pragma once
// Bar and histogram traces: bars along a position axis, grouped, stacked or overlaid with the
// other bars of their panel, with per-bar colours, patterns, texts and error bars.

#include <optional>
#include <string>
#include <vector>

#include "plots/render/artist.h"
#include "plots/render/histogram_bins.h"

namespace morvane::render {

struct Bar {
  double position = 0;   // centre on the position axis, in coordinates
  double value = 0;      // length in data units
  double base = 0;       // start in data units
  double width = 0;      // across, in position coordinates
  double offset = 0;     // shift of the centre within a group
  std::size_t point = 0; // index of the point's per-point attributes
  double end() const { return base + value; }
};

class BarArtist : public Artist {
 public:
  BarArtist(TraceInfo info, const Json& layout);

  const Json& positions(char letter) const override;
  void prepare(const Axis& x, const Axis& y) override;
  void extend(Extent& x, Extent& y) const override;
  void paint(QPainter& painter, const Axis& x, const Axis& y) const override;
  Layer layer() const override { return Layer::Bars; }
  void paint_legend_symbol(QPainter& painter, QRectF box) const override;

  bool is_histogram() const { return info.kind == TraceKind::Histogram; }
  // Histograms whose bins the trace leaves to the renderer, which may share them with others.
  bool automatic_bins() const { return automatic_bins_; }
  const std::vector<double>& binned_values() const { return binned_values_; }
  void use_bins(const BinSpec& bins);
  std::vector<Bar> bars;
  double bin_size = 0;  // histograms: the width every bin spans
  bool stacked = false;

 private:
  void prepare_bars(const Axis& position_axis);
  void prepare_histogram(const Axis& position_axis);
  void paint_text(QPainter& painter, const Bar& bar, const QRectF& rect) const;
  std::vector<double> binned_values_;  // histograms: values in data units
  std::optional<std::vector<double>> bin_weights_;  // histfunc "sum": the summed value of each
  bool automatic_bins_ = false;
  bool log_positions_ = false;
  bool log_lengths_ = false;  // the axis the bars run along is logarithmic
  std::string barmode_;
  const Json& layout_;
};

// Widths, group offsets and stacking bases of the bar traces of one panel.
void arrange_bars(const std::vector<BarArtist*>& traces, const Json& layout);

}  // namespace morvane::render
