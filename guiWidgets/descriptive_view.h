#pragma once
// DescriptiveContentFrameWidget: the "Data Summary - variables" view. Four variable cards in
// a two-by-two grid of resizable panes, paged by the mouse wheel, the scrollbar or Page
// Up / Page Down; a filter bar narrows the cards by type and by a search text and exports
// all or the displayed variables to a Word document on a worker thread.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "analysis/progress.h"
#include "analysis/statvar.h"
#include "app/gui_settings.h"
#include "guiWidgets/desc_paging.h"
#include "guiWidgets/export_job.h"
#include "guiWidgets/view_wheel.h"
#include "session/session.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QSplitter;
class QTimer;

namespace morvane {

class DescriptiveVariableWidget;

class DescriptiveContentFrameWidget : public QWidget {
  Q_OBJECT

 public:
  DescriptiveContentFrameWidget(QWidget* parent, std::vector<StatvarPtr> vars,
                                const std::map<std::string, FontSpec>& setting, QProgressBar* progressbar);
  ~DescriptiveContentFrameWidget() override;

  void update_vars(std::vector<StatvarPtr> new_vars);
  void bind_scroll_wheel();
  void unbind_scroll();
  void export_descriptives(bool displayed);

  // Paging and drawing, as the wheel, the scrollbar and the filters use them.
  void init_show_index();
  void page_forward();
  void page_backward();
  void draw_content();
  void update_nav_label();

  const std::vector<StatvarPtr>& all_vars() const { return all_vars_; }
  const std::vector<StatvarPtr>& display_vars() const { return display_vars_; }
  const descview::ShowIndex& show_index() const { return show_index_; }
  const QString& search_pattern() const { return search_pattern_; }
  const QString& category_selected_label() const { return category_selected_label_; }
  double scrolled_distance() const { return scrolled_distance_; }
  const std::map<std::string, FontSpec>& font_table() const { return setting_; }
  // The filter and weight lines of the prepared table the variables come from, which every
  // card shows; set before the variables they belong to.
  void set_preparation_lines(std::vector<std::string> lines) { preparation_lines_ = std::move(lines); }
  const std::vector<std::string>& preparation_lines() const { return preparation_lines_; }
  // Those lines and, for the exported document's header, the missing-value codes applied.
  std::vector<std::string> document_lines() const;
  bool wheel_bound() const { return wheel_binding_->bound(); }
  // True while the cards wait for their 50 ms drawing.
  bool draw_pending() const;
  // Draws the cards now if they wait for it.
  void flush_draw();
  bool export_running() const { return static_cast<bool>(export_); }

  DescriptiveVariableWidget* card(int i) const { return cards_.at(static_cast<size_t>(i)); }
  QLabel* nav_label() const { return nav_label_; }
  QLineEdit* search_field() const { return search_; }
  QPushButton* filter_button(const QString& label) const;
  QScrollBar* scrollbar() const { return scrollbar_; }
  QPushButton* export_all_button() const { return export_all_; }
  QPushButton* export_displayed_button() const { return export_displayed_; }
  std::array<QSplitter*, 3> splitters() const { return {vertical_, rows_[0], rows_[1]}; }

  // The document the cards change their variables through (type changes and outlier
  // removal become undoable commands); without one a card changes its variable itself.
  void set_session(Session* session);
  Session* session() const { return session_; }
  // Asks the user to confirm a change (title, question); a question box by default.
  using Confirmer = std::function<bool(const QString& title, const QString& question)>;
  void set_confirmer(Confirmer confirm) { confirm_ = std::move(confirm); }
  bool confirm(const QString& title, const QString& question);

  // Asks for the export's target; the save dialog by default. Tests answer it themselves.
  using SavePathAsker = std::function<QString(QWidget* parent)>;
  void set_save_path_asker(SavePathAsker asker) { ask_save_path_ = std::move(asker); }
  static QString ask_docx_path(QWidget* parent);

 signals:
  // A card's figure was clicked: where the plot editor opens.
  void figureClicked(const StatvarPtr& variable);
  // The export ended with the exporter's status text (also shown in the message window).
  void exportFinished(const QString& status);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build_filter_bar(QWidget* bar);
  void build_content(QWidget* content);
  void select_filter(int filter);
  void apply_search(const QString& text);
  void rebuild_display();
  void set_show_index(const descview::ShowIndex& index);
  void update_scrollbar();
  void place_nav_label();
  void on_slider_moved(int value);
  void on_slider_released();
  void on_scrollbar_action(int action);
  void redraw_cards();
  void load_cards();
  bool wheel(int units, const QPoint& global_position);
  void show_export_progress(long tokens);
  void finish_export(const QString& status);
  void enable_card_actions();

  std::map<std::string, FontSpec> setting_;
  QPointer<QProgressBar> progressbar_;
  std::vector<StatvarPtr> all_vars_;
  std::vector<std::string> preparation_lines_;
  std::vector<StatvarPtr> display_vars_;
  descview::ShowIndex show_index_;
  QString search_pattern_;
  QString category_selected_label_ = QStringLiteral("All");
  std::string category_selected_type_;
  double scrolled_distance_ = 0.0;
  bool dragged_ = false;
  ViewWheel* wheel_binding_ = nullptr;  // owned as a child
  bool updating_scrollbar_ = false;

  QLineEdit* search_ = nullptr;
  std::vector<QPushButton*> filters_;
  QLabel* nav_label_ = nullptr;
  QHBoxLayout* bar_row_ = nullptr;
  QHBoxLayout* bar_second_row_ = nullptr;
  QHBoxLayout* bar_third_row_ = nullptr;
  QPushButton* export_all_ = nullptr;
  QPushButton* export_displayed_ = nullptr;
  QSplitter* vertical_ = nullptr;
  std::array<QSplitter*, 2> rows_{};
  std::array<DescriptiveVariableWidget*, descview::CARDS> cards_{};
  QScrollBar* scrollbar_ = nullptr;
  QTimer* draw_timer_ = nullptr;

  // The running export and its bar's phase.
  std::unique_ptr<ExportJob> export_;
  descview::ExportProgress export_progress_;
  SavePathAsker ask_save_path_;
  QPointer<Session> session_;
  Confirmer confirm_;
};

}  // namespace morvane
