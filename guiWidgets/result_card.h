#pragma once
// StatisticResultsWidget: the card that shows one analysis. A title naming the test and the
// variables (the names in bold), and below it two panes: on the left a scrollable column with
// the test's explanation, the result text, the q-value line of a quick analysis and the test's
// tables; on the right the figure, painted by the renderer at 0.85 x 0.55 of the pane, over
// the plain-English report. The owning view loads analyses into it one at a time.
//
// The card knows its owner only through StatisticResultsOwner, so the quick and the custom
// statistics views can both hold one. A click on the figure opens the plot editor; the title
// row offers the figure as an interactive page in the browser.

#include <QFrame>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "analysis/statanalysis.h"
#include "app/gui_settings.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTextEdit;
class QTreeWidget;
class QVBoxLayout;

namespace morvane {

class Session;

class FigureView;

// What the card needs of the view that owns it.
class StatisticResultsOwner {
 public:
  virtual ~StatisticResultsOwner() = default;
  // "Remove Statistic": the owner takes the analysis out of its list.
  virtual void remove_statistic(const StatAnalysisPtr& stat) = 0;
  // Filters the list again, keeping the position where it can.
  virtual void update_stats_content() = 0;
  // Loads the analysis at the owner's position into the card, or clears it.
  virtual void draw_content() = 0;
  // Takes the mouse wheel back (after a child window that used it closes).
  virtual void bind_scroll_wheel() = 0;
  // An analysis computed on data that has changed since: the card says so and offers to run
  // it again (`run_again`). Quick analyses are computed again by themselves.
  virtual bool is_stale(const StatAnalysis&) const { return false; }
  // The work the analysis belongs to: a saved plot edit is an undoable change of it.
  virtual Session* session() const { return nullptr; }
  virtual void run_again(const StatAnalysisPtr&) {}
};

class StatisticResultsWidget : public QFrame {
  Q_OBJECT

 public:
  // The kinds of table sections, in the order they appear.
  enum class TableKind { summary, contingency, anova, pairwise };

  StatisticResultsWidget(StatisticResultsOwner* owner, QWidget* parent, const std::map<std::string, FontSpec>& setting);

  void load_variable(const StatAnalysisPtr& stat);
  void clear_variable();
  void update_title_label(const QString& text, const QStringList& bold_phrases);
  void draw_figure();
  void remove_this_statistic();
  void open_explore_window();
  // "Copy all": the result's texts, tables and figure as HTML (and as plain text) on the
  // clipboard, in the order of the report.
  void copy_all();
  // The click on the figure: opens the plot editor on the analysis's figure.
  void open_plot_editor();
  // Renders the figure again when the right-hand pane changed size since it was drawn.
  void on_resize_finished();

  const StatAnalysisPtr& stat() const { return stat_; }
  const StatAnalysisPtr& current_stat() const { return current_stat_; }
  int current_width() const { return current_width_; }
  int current_height() const { return current_height_; }
  bool descriptive_scroll_bar_set() const;
  QWidget* descriptive_frame() const { return descriptive_frame_; }
  QScrollArea* descriptive_canvas() const { return descriptive_canvas_; }

  // What the card shows, for its owners and tests.
  QTextEdit* title_box() const { return title_; }
  QLabel* explanation_label() const { return explanation_; }
  QLabel* result_label() const { return result_; }
  QLabel* q_value_label() const { return q_line_; }
  QLabel* pairwise_description() const { return pairwise_description_; }
  FigureView* figure_view() const { return figure_; }
  QPlainTextEdit* report_box() const { return report_; }
  QPushButton* remove_button() const { return remove_; }
  // "out of date – run again" with its button, shown for a stale analysis.
  QWidget* stale_row() const { return stale_row_; }
  QPushButton* run_again_button() const { return run_again_; }
  QPushButton* explore_button() const { return explore_; }
  QPushButton* copy_all_button() const { return copy_all_; }
  QSplitter* splitter() const { return splitter_; }
  QWidget* content_area() const { return content_; }
  // The tables shown, with their kind and the title above them ("Category: ..." for the
  // pairwise group frames, the heading otherwise).
  struct ShownTable {
    TableKind kind;
    QString title;
    QTreeWidget* tree;
  };
  const std::vector<ShownTable>& tables() const { return tables_; }
  // Rendering the figure: how many times draw_figure ran since construction.
  int figure_draws() const { return figure_draws_; }
  // Where the explore page is written; the working directory's "explore_plot.html" by default.
  void set_explore_path(const QString& path) { explore_path_ = path; }
  // Opens the written explore page; QDesktopServices by default.
  void set_url_opener(std::function<void(const QString& path)> opener) { open_url_ = std::move(opener); }

 signals:
  void figureClicked(const StatAnalysisPtr& stat);
  // The shown analysis left the owner's list.
  void statisticRemoved(const StatAnalysisPtr& stat);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_left_column();
  void add_heading(const QString& text);
  QLabel* add_block(const QString& text);
  static void fit_block(QLabel* block, int width);
  QTreeWidget* add_table(TableKind kind, const QString& title, const DataTable& table, const char* row_label_column,
                         QWidget* parent, QVBoxLayout* layout);
  void size_tables();
  void size_blocks();
  int left_width() const;
  void clear_left_column();
  void show_report();
  void place_figure();

  StatisticResultsOwner* owner_;
  std::map<std::string, FontSpec> setting_;
  StatAnalysisPtr stat_;
  StatAnalysisPtr current_stat_;
  int current_width_ = 1;
  int current_height_ = 1;
  int figure_draws_ = 0;

  QTextEdit* title_ = nullptr;
  QPushButton* explore_ = nullptr;
  QPushButton* copy_all_ = nullptr;
  QPushButton* remove_ = nullptr;
  QWidget* stale_row_ = nullptr;
  QPushButton* run_again_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QScrollArea* descriptive_canvas_ = nullptr;
  QWidget* descriptive_frame_ = nullptr;
  QVBoxLayout* left_layout_ = nullptr;
  QLabel* explanation_ = nullptr;
  QLabel* result_ = nullptr;
  QLabel* q_line_ = nullptr;
  QLabel* pairwise_description_ = nullptr;
  std::vector<ShownTable> tables_;
  QWidget* content_ = nullptr;
  QWidget* figure_area_ = nullptr;
  FigureView* figure_ = nullptr;
  QGroupBox* report_frame_ = nullptr;
  QPlainTextEdit* report_ = nullptr;
  QString explore_path_;
  std::function<void(const QString&)> open_url_;
};

}  // namespace morvane
