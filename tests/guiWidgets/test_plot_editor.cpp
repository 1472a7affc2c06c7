// The plot editor driven through its controls; every check reads the edited figure
// description (or the owner after Save and Cancel).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>

#include "../qt_test_app.h"
#include "app/global_settings.h"
#include "data/classify.h"
#include "guiWidgets/custom_error_window.h"
#include "guiWidgets/plot_editor.h"
#include "guiWidgets/plot_editor_axes.h"
#include "guiWidgets/plot_editor_export.h"
#include "guiWidgets/plot_editor_legend.h"
#include "guiWidgets/plot_editor_widgets.h"
#include "plots/plot_designer.h"

using namespace morvane;

namespace {

// Builds a variable that already owns a figure, as the editor expects of its owner. The builder is
// a PLotDesigner function passed by pointer; it gets the variable's own data and name, and what it
// returns fills both figure and fig_type, so the two agree.
StatvarPtr variable(const std::string& name, const Column& column, const std::string& type,
                    TypedFigure (*builder)(const Column&, const std::string&, FigureSize)) {
  auto v = std::make_shared<Statvar>(Value(name), column);
  v->type = type;
  auto built = builder(v->data, v->name, {600, 400});
  v->figure = built.figure;
  v->fig_type = built.fig_type;
  return v;
}

StatvarPtr histogram() {
  return variable("score", Column::from_doubles({3, 4, 5, 6, 7, 8, 5, 6, 7, 9, 4, 6}), kContinuous,
                  &PLotDesigner::desc_histogram);
}

// Four categories with unequal counts: apple 3, pear 2, plum 1 and fig 1. The pie and bar tests
// share them.
Column fruit() { return Column::from_texts({"apple", "pear", "plum", "apple", "pear", "apple", "fig"}); }
StatvarPtr pie() { return variable("fruit", fruit(), kCategorical, &PLotDesigner::category_pie_plot); }
StatvarPtr bars() { return variable("fruit", fruit(), kCategorical, &PLotDesigner::category_bar_plot); }

// A variable without a figure, used as an ingredient of an analysis, which carries the figure
// itself.
StatvarPtr plain(const std::string& name, const Column& column, const std::string& type) {
  auto v = std::make_shared<Statvar>(Value(name), column);
  v->type = type;
  return v;
}

// The arms alternate, so in means_bar the scores 11, 12 and 13.75 belong to a and 3, 2 and 4 to b.
Column arms() { return Column::from_texts({"a", "b", "a", "b", "a", "b"}); }

// A t-test's mean bars: means 12.25 and 3, SDs 2 and 1.
StatAnalysisPtr means_bar() {
  auto a = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{
      plain("score", Column::from_doubles({11, 3, 12, 2, 13.75, 4}), kContinuous), plain("arm", arms(), kCategorical)});
  // v1 is taken out of the variant as a StatvarPtr, which throws if the first item is of another
  // kind; v2 keeps the variant.
  a->v1 = std::get<StatvarPtr>(a->statvars[0]);
  a->v2 = a->statvars[1];
  // These rows are written out by hand, not computed from the columns above, and the whisker and
  // annotation tests compare against their numbers. Change a value here and those expectations
  // have to follow.
  GroupStatistics rows = {{Value(std::string("a")), 3, 12.25, 2.0, 1.15, 9.0, 15.5},
                          {Value(std::string("b")), 3, 3.0, 1.0, 0.58, 0.5, 5.5}};
  a->group_statistics = rows;
  auto built = PLotDesigner::mean_bar("arm", "score", rows, {600, 400});
  a->figure = built.figure;
  a->fig_type = built.fig_type;
  return a;
}

// Counts of three categories by two: a stacked bar figure of three traces.
StatAnalysisPtr stacked() {
  auto a = std::make_shared<StatAnalysis>(std::vector<AnalysisItem>{
      plain("colour", arms(), kCategorical), plain("size", arms(), kCategorical)});
  a->v1 = std::get<StatvarPtr>(a->statvars[0]);
  a->v2 = a->statvars[1];
  const auto count = [](int64_t n) { return Value(n); };
  // The counts are given directly and do not come from the two variables, which merely hold
  // arms(). Each column becomes one trace, so s, m and l make three.
  a->contingency_table = DataTable{{"s", "m", "l"},
                                   {Value(std::string("red")), Value(std::string("blue"))},
                                   {{count(3), count(5), count(2)}, {count(4), count(1), count(6)}}};
  auto built = PLotDesigner::stack_bar_plot_absolute("colour", "size", *a->contingency_table, {600, 400});
  a->figure = built.figure;
  a->fig_type = built.fig_type;
  return a;
}

// Owns a shown PlotEditor and drives it as a user would, by clicks and keys. Edits change the
// editor's figure at once, and fig() and layout() read it from there, so a test sees the result
// without saving.
struct Editor {
  std::unique_ptr<PlotEditor> editor;
  // The application has to exist before the editor, which is a widget; that is why the editor is
  // created in the body and not in an initialiser.
  explicit Editor(PlotOwner owner) {
    morvane::testing::qt_app();
    editor = std::make_unique<PlotEditor>(nullptr, std::move(owner));
    editor->show();
  }
  const Figure& fig() const { return editor->figure(); }
  const Figure& layout() const { return editor->figure()["layout"]; }
  // Clicking the button of an open section closes it, so the click is left out when the panel is
  // already showing. Calling this twice for one section is therefore harmless.
  void open(const QString& section) {
    if (editor->open_panel() != editor->section_panel(section))
      QTest::mouseClick(editor->section_button(section), Qt::LeftButton);
    QApplication::processEvents();  // lays the panel out, so clicks land on its controls
  }
  // Replaces the whole entry: Ctrl+A and Delete clear the old text, the keys are typed one by one
  // so the field's own input rules apply, and Return commits. With an empty text it commits an
  // empty entry.
  static void type(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  // Closed windows can remain children of the editor until their deferred deletion runs, so the
  // visible ones alone are counted.
  std::vector<CustomMessageWindow*> messages() const {
    QApplication::processEvents();  // a message window shows once it is fitted to its text
    std::vector<CustomMessageWindow*> out;
    for (auto* m : editor->findChildren<CustomMessageWindow*>())
      if (m->isVisible()) out.push_back(m);
    return out;
  }
  void close_messages() {
    // messages() returns its own vector, so closing windows does not disturb the list being
    // walked.
    for (auto* m : messages()) m->close_window();
  }
};

// On the box's indicator: a check box takes clicks on its indicator and text only.
void toggle(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

// A PlotOwner is filled on one side: the variable here, the analysis in for_analysis, with the
// other pointer null.
Editor for_variable(StatvarPtr v) { return Editor(PlotOwner{std::move(v), nullptr}); }
Editor for_analysis(StatAnalysisPtr a) { return Editor(PlotOwner{nullptr, std::move(a)}); }

QStringList section_texts(const PlotEditor& editor) {
  QStringList out;
  for (auto* b : editor.section_buttons()) out << b->text();
  return out;
}

}  // namespace

TEST(PlotEditor, SectionsByTypeAndOneOpenAtATime) {
  auto hist = for_variable(histogram());
  // The comparison covers the order of the sections as well as their names; a histogram has no
  // annotations or whiskers section.
  EXPECT_EQ(section_texts(*hist.editor),
            (QStringList{"Title Settings", "Font Settings", "Change Plot Type", "Legend Settings", "X-Axis Settings",
                         "Y-Axis Settings", "Plot Size Settings", "Plot Margins Settings", "Export Plot"}));
  auto means = for_analysis(means_bar());
  const QStringList texts = section_texts(*means.editor);
  EXPECT_TRUE(texts.contains("Annotations Settings"));
  EXPECT_TRUE(texts.contains("Whiskers Settings"));

  // All panels closed; opening one closes the other; a second click closes it.
  EXPECT_EQ(means.editor->open_panel(), nullptr);
  // open() clicks the real section button, so the second call tests that the editor closes the
  // first panel by itself.
  means.open("Title Settings");
  means.open("Font Settings");
  EXPECT_TRUE(means.editor->section_panel("Font Settings")->isVisible());
  EXPECT_FALSE(means.editor->section_panel("Title Settings")->isVisible());
  EXPECT_EQ(KelvorStyle::style_of(means.editor->section_button("Font Settings")), "nav_selected.TButton");
  // Clicked directly, because open() would skip a section that is already open.
  QTest::mouseClick(means.editor->section_button("Font Settings"), Qt::LeftButton);
  EXPECT_EQ(means.editor->open_panel(), nullptr);
  EXPECT_EQ(KelvorStyle::style_of(means.editor->section_button("Font Settings")), "nav_not_selected.TButton");
}

TEST(PlotEditor, TitleEnableAndDisable) {
  auto e = for_variable(histogram());
  e.open("Title Settings");
  const auto title = e.editor->title_controls();
  ASSERT_TRUE(title.enable->isChecked());
  toggle(title.enable);
  // Disabling removes the title from the layout altogether instead of emptying its text.
  EXPECT_FALSE(e.layout().contains("title"));
  Editor::type(title.text, "Scores");
  Editor::type(title.size, "30");
  EXPECT_FALSE(e.layout().contains("title"));  // still disabled
  // The text and size typed while the title was off were kept in the controls, and enabling writes
  // both of them into the figure.
  toggle(title.enable);
  EXPECT_EQ(e.layout()["title"]["text"], "Scores");
  EXPECT_EQ(e.layout()["title"]["font"]["size"], 30);
  // An empty entry leaves the title as it is.
  Editor::type(title.text, "");
  EXPECT_EQ(e.layout()["title"]["text"], "Scores");
}

TEST(PlotEditor, WidthTakesDigitsOnly) {
  auto e = for_variable(histogram());
  e.open("Plot Size Settings");
  // Returns the width held by the figure, not the text in the box, so a refused entry shows as the
  // previous width.
  const auto width = [&](const QString& text) {
    e.editor->width_box()->set_value_text(text);
    e.editor->width_box()->setFocus();
    QTest::keyClick(e.editor->width_box(), Qt::Key_Return);
    return e.layout()["width"].get<int>();
  };
  // The trailing space is dropped. The two entries after it are refused, and their 800 is the
  // width left over from this one.
  EXPECT_EQ(width("800 "), 800);
  EXPECT_EQ(width("8x0"), 800);
  EXPECT_EQ(width("-700"), 800);
  EXPECT_EQ(width("5000"), 5000);  // the range bounds only the arrows
  QTest::keyClick(e.editor->width_box(), Qt::Key_Down);
  // A typed 5000 is accepted, but an arrow step is held to the range: one step down from 5000
  // lands on its upper end, 3000.
  EXPECT_EQ(e.editor->width_box()->value_text(), "3000");
}

TEST(PlotEditor, WhiskerKindsFromGroupStatistics) {
  auto e = for_analysis(means_bar());
  e.open("Whiskers Settings");
  const auto kinds = e.editor->whisker_kinds();
  // Reads the figure anew on each call and returns a copy, so no check looks at an outdated
  // error_y.
  const auto error_y = [&] { return e.fig()["data"][0]["error_y"]; };
  toggle(kinds[1]);  // Std Dev
  EXPECT_EQ(error_y()["array"], Figure::array({2.0, 1.0}));
  EXPECT_EQ(error_y()["visible"], true);
  toggle(kinds[2]);  // Std Err
  EXPECT_EQ(error_y()["array"], Figure::array({1.15, 0.58}));
  toggle(e.editor->whiskers_enable());
  // The whole object is compared, so the old array must be gone too, not just hidden.
  EXPECT_EQ(error_y(), Figure({{"visible", false}}));
  toggle(kinds[0]);  // still hidden while disabled
  EXPECT_EQ(error_y(), Figure({{"visible", false}}));
  toggle(e.editor->whiskers_enable());
  // The kind picked while whiskers were off takes effect now. Its lengths are the last column of
  // the group statistics minus the mean: 15.5 - 12.25 = 3.25 and 5.5 - 3.0 = 2.5.
  EXPECT_EQ(error_y()["array"], Figure::array({15.5 - 12.25, 5.5 - 3.0}));
  EXPECT_EQ(error_y()["type"], "data");
}

TEST(PlotEditor, AnnotationsOnPieAndBars) {
  auto p = for_variable(pie());
  p.open("Annotations Settings");
  QCheckBox* box = p.editor->annotations_box();
  // The box may start either way. Clearing it first gives a known state, so that the next toggle
  // surely switches the annotations on.
  if (box->isChecked()) toggle(box);
  EXPECT_FALSE(p.fig()["data"][0].contains("textinfo"));
  toggle(box);
  EXPECT_EQ(p.fig()["data"][0]["textinfo"], "label+percent");

  auto m = for_analysis(means_bar());
  m.open("Annotations Settings");
  box = m.editor->annotations_box();
  if (box->isChecked()) toggle(box);
  EXPECT_FALSE(m.fig()["data"][0].contains("text"));
  toggle(box);
  // 12.25 is exact in binary and lies halfway between 12.2 and 12.3; rounding to the even digit
  // gives 12.2, where rounding half up would give 12.3.
  EXPECT_EQ(m.fig()["data"][0]["text"], Figure::array({12.2, 3.0}));  // halves to even

  auto s = for_analysis(stacked());
  s.open("Annotations Settings");
  box = s.editor->annotations_box();
  if (box->isChecked()) toggle(box);
  // Whichever state the box started in, it ends checked, and at least one click has written the
  // annotations.
  toggle(box);
  // Counts are shown as they are.
  EXPECT_EQ(s.fig()["data"][0]["text"], s.fig()["data"][0]["y"]);
}

TEST(PlotEditor, ExportByExtension) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto e = for_variable(histogram());
  e.open("Export Plot");
  QString answer;
  QString asked_folder;
  // Takes the place of the file dialog. It reads answer at the moment of the click, so a test sets
  // the path first and then presses Export, and it records the folder the dialog would have opened
  // in.
  e.editor->export_section()->set_path_asker([&](QWidget*, const QString& folder, const QString&) {
    asked_folder = folder;
    return answer;
  });
  // The button and the steps are the same for each name; the extension alone differs from one pass
  // to the next.
  for (const char* name : {"plot.svg", "plot.pdf", "plot.png", "plot.jpeg", "plot.webp"}) {
    answer = dir.filePath(name);
    QTest::mouseClick(e.editor->export_section()->button(), Qt::LeftButton);
    QFile written(answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << name;
    // A file that was created but left empty or nearly so fails here.
    EXPECT_GT(written.size(), 100) << name;
    const auto shown = e.messages();
    ASSERT_EQ(shown.size(), 1u) << name;
    EXPECT_TRUE(shown[0]->windowTitle().endsWith("Export Plot"));
    EXPECT_EQ(shown[0]->text_area()->toPlainText(), "Export Success!");
    // Closed before the next pass, or the count of visible messages would grow to 2.
    e.close_messages();
  }
  QFile svg(dir.filePath("plot.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<svg"));
  // The folder of the last export is offered again.
  EXPECT_EQ(asked_folder, QFileInfo(dir.path()).absoluteFilePath());

  // An extension the export cannot write: the user gets one error message and no file is left
  // behind.
  answer = dir.filePath("plot.txt");
  QTest::mouseClick(e.editor->export_section()->button(), Qt::LeftButton);
  const auto shown = e.messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0]->text_area()->toPlainText().startsWith("Export Error: ")) << shown[0]->text_area()->toPlainText().toStdString();
  EXPECT_FALSE(QFile::exists(answer));
  e.close_messages();
  // Cancelling the dialog does nothing.
  answer.clear();
  // An empty path is how the asker reports a cancelled dialog, and it brings neither a success nor
  // an error message.
  QTest::mouseClick(e.editor->export_section()->button(), Qt::LeftButton);
  EXPECT_TRUE(e.messages().empty());
}

TEST(PlotEditor, CancelLeavesTheOwnerAndSaveStoresTheNewType) {
  const auto a = stacked();
  // A deep copy of the figure, not a second pointer to it, so a change made through the owner
  // would be noticed.
  const Figure before = *a->figure;
  {
    auto e = for_analysis(a);
    QSignalSpy ended(e.editor.get(), &PlotEditor::saveAndClose);
    e.open("Title Settings");
    Editor::type(e.editor->title_controls().text, "Changed");
    e.open("Change Plot Type");
    e.editor->type_box()->setCurrentText("Group Bar");
    // Picking a type in the box does not switch the plot; the Change button does.
    QTest::mouseClick(e.editor->change_button(), Qt::LeftButton);
    QTest::mouseClick(e.editor->cancel_button(), Qt::LeftButton);
    EXPECT_EQ(ended.count(), 1);
    // Both the new title and the new type stayed inside the editor, whose figure is separate from
    // the owner's until Save.
    EXPECT_EQ(*a->figure, before);
    EXPECT_EQ(*a->fig_type, "Stack Bar");
    // The window's close button is Cancel too.
    e.editor->close();
    // The Editor fixture still holds the window after Cancel, so it can be closed once more, and
    // that announces the end a second time.
    EXPECT_EQ(ended.count(), 2);
    EXPECT_EQ(*a->figure, before);
  }
  auto e = for_analysis(a);
  EXPECT_EQ(e.editor->type_box()->count(), 3);
  e.open("Change Plot Type");
  e.editor->type_box()->setCurrentText("Group Bar");
  QTest::mouseClick(e.editor->change_button(), Qt::LeftButton);
  EXPECT_EQ(e.editor->current_type(), "Group Bar");
  QTest::mouseClick(e.editor->save_button(), Qt::LeftButton);
  // Save writes the type and the figure together, so the owner never pairs a group bar figure with
  // the old type name.
  EXPECT_EQ(*a->fig_type, "Group Bar");
  EXPECT_EQ((*a->figure)["layout"]["barmode"], "group");
  EXPECT_EQ(*a->figure, e.fig());
}

TEST(PlotEditor, ReorderingAtTheEnds) {
  auto e = for_analysis(stacked());
  e.open("Legend Settings");
  LegendPanel* legend = e.editor->legend_panel();
  // Lists the trace names in figure order, which is the order the legend buttons change.
  const auto names = [&] {
    std::vector<std::string> out;
    for (const auto& t : e.fig()["data"]) out.push_back(t["name"]);
    return out;
  };
  const auto start = names();
  ASSERT_EQ(start.size(), 3u);
  EXPECT_TRUE(legend->enable_box()->isChecked());
  // The first row has nowhere to go up and the last nowhere to go down, so both clicks leave the
  // order alone.
  QTest::mouseClick(legend->rows().front().up, Qt::LeftButton);
  QTest::mouseClick(legend->rows().back().down, Qt::LeftButton);
  EXPECT_EQ(names(), start);
  QTest::mouseClick(legend->rows().front().down, Qt::LeftButton);
  // rows() is asked again for each click, so the button belongs to the current order. From 0, 1, 2
  // the first row moves down to give 1, 0, 2, and below the last row moves up to give 1, 2, 0.
  EXPECT_EQ(names(), (std::vector<std::string>{start[1], start[0], start[2]}));
  // The rows follow the new order.
  EXPECT_EQ(legend->rows().front().name->text().toStdString(), start[1]);
  QTest::mouseClick(legend->rows().back().up, Qt::LeftButton);
  EXPECT_EQ(names(), (std::vector<std::string>{start[1], start[2], start[0]}));
}

TEST(PlotEditor, LegendRowsRenameRecolourAndPattern) {
  auto e = for_analysis(stacked());
  e.open("Legend Settings");
  LegendPanel* legend = e.editor->legend_panel();
  Editor::type(legend->rows()[1].name, "  renamed ");
  // Spaces around the typed name are trimmed.
  EXPECT_EQ(e.fig()["data"][1]["name"], "renamed");
  // Stands in for the colour dialog and answers red at once; an optional without a value is the
  // other answer the type allows.
  e.editor->set_color_asker([](QWidget*, const QColor&) { return std::optional<QColor>(QColor(255, 0, 0)); });
  ASSERT_NE(legend->rows()[0].swatch, nullptr);
  QTest::mouseClick(legend->rows()[0].swatch, Qt::LeftButton);
  EXPECT_EQ(e.fig()["data"][0]["marker"]["color"], "rgba(255, 0, 0, 1.00)");
  legend->rows()[0].opacity->setValue(0.5);
  // Opacity changes the alpha part and keeps the red chosen above; alpha is written with two
  // decimals.
  EXPECT_EQ(e.fig()["data"][0]["marker"]["color"], "rgba(255, 0, 0, 0.50)");
  QComboBox* pattern = legend->rows()[2].pattern;
  ASSERT_NE(pattern, nullptr);
  // An index of -1 means that no pattern is chosen, so the first Down selects entry 0 and the
  // second entry 1.
  EXPECT_EQ(pattern->currentIndex(), -1);
  pattern->setFocus();
  QTest::keyClick(pattern, Qt::Key_Down);  // first entry after none
  QTest::keyClick(pattern, Qt::Key_Down);
  EXPECT_EQ(e.fig()["data"][2]["marker"]["pattern"]["shape"], pattern->currentText().toStdString());
  toggle(legend->rows()[0].show);
  // A hidden trace stays in the data with visible set to false, so its row can show it again.
  EXPECT_EQ(e.fig()["data"][0]["visible"], false);
}

TEST(PlotEditor, HidingAndShowingPieSlices) {
  auto e = for_variable(pie());
  e.open("Legend Settings");
  LegendPanel* legend = e.editor->legend_panel();
  // Copied before any edit, since hiding a slice overwrites its number in the figure.
  const Figure first = e.fig()["data"][0]["values"];
  // A pie is a single trace, yet the legend lists one row per slice.
  ASSERT_EQ(legend->rows().size(), first.size());
  EXPECT_FALSE(legend->enable_box()->isChecked());  // one trace
  toggle(legend->rows()[1].show);
  toggle(legend->rows()[2].show);
  // A hidden slice keeps its place with the value 0, so the labels and values still line up by
  // index.
  EXPECT_EQ(e.fig()["data"][0]["values"][1], 0.0);
  EXPECT_EQ(e.fig()["data"][0]["values"][2], 0.0);
  toggle(legend->rows()[1].show);
  // The original number comes back for this slice alone; slice 2 stays at 0, so hiding is tracked
  // for each slice by itself.
  EXPECT_EQ(e.fig()["data"][0]["values"][1], first[1]);
  EXPECT_EQ(e.fig()["data"][0]["values"][2], 0.0);
  EXPECT_EQ(e.fig()["data"][0]["values"][0], first[0]);
  Editor::type(legend->rows()[0].name, "Apples");
  EXPECT_EQ(e.fig()["data"][0]["labels"][0], "Apples");
}

TEST(PlotEditor, RenamingTheSecondCategory) {
  auto e = for_variable(bars());
  e.open("X-Axis Settings");
  const auto& rows = e.editor->axis_panel('x')->rows();
  ASSERT_EQ(rows.size(), 1u);
  const Figure ticks = e.layout()["xaxis"]["ticktext"];
  ASSERT_EQ(rows[0].categories.size(), ticks.size());
  EXPECT_EQ(rows[0].swatches.size(), ticks.size());
  // A category axis has no numeric range to edit, so its row has no minimum field and the pointer
  // is null.
  EXPECT_EQ(rows[0].min, nullptr);
  Editor::type(rows[0].categories[1], "Second");
  Figure expected = ticks;
  expected[1] = "Second";
  EXPECT_EQ(e.layout()["xaxis"]["ticktext"], expected);
  // Renaming changes the text shown at the tick. The category list keeps the original names in
  // their original order.
  EXPECT_EQ(e.layout()["xaxis"]["categoryarray"], ticks);
}

TEST(PlotEditor, AxisRangeAndLogScale) {
  auto e = for_variable(histogram());
  e.open("Y-Axis Settings");
  const auto& rows = e.editor->axis_panel('y')->rows();
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_NE(rows[0].log, nullptr);
  toggle(rows[0].log);
  EXPECT_EQ(e.layout()["yaxis"]["type"], "log");
  Editor::type(rows[0].min, "0");
  // The minimum is stored as 0.0 even on the log axis, and the untouched maximum becomes null,
  // which leaves that end open.
  EXPECT_EQ(e.layout()["yaxis"]["range"], Figure::array({0.0, nullptr}));
  // Not a number: nothing after it is applied.
  Editor::type(rows[0].step, "two");
  // The refused step leaves no dtick in the layout, rather than a zero or an old value.
  EXPECT_FALSE(e.layout()["yaxis"].contains("dtick"));
  toggle(rows[0].log);
  Editor::type(rows[0].step, "2");
  EXPECT_EQ(e.layout()["yaxis"]["dtick"], 2.0);
  // Unticking the log box writes the type linear explicitly instead of removing the key.
  EXPECT_EQ(e.layout()["yaxis"]["type"], "linear");
}

TEST(PlotEditor, FailedBuilderKeepsTheOldFigure) {
  auto e = for_variable(bars());  // texts: no histogram of them
  e.open("Title Settings");
  Editor::type(e.editor->title_controls().text, "Kept");
  // Taken after the title edit, so the comparison below also shows that a failed switch does not
  // lose earlier edits.
  const Figure before = e.fig();
  e.open("Change Plot Type");
  e.editor->type_box()->setCurrentText("Histogram");
  QTest::mouseClick(e.editor->change_button(), Qt::LeftButton);
  EXPECT_EQ(e.fig(), before);
  // The type name must stay with the old figure, or the axes and other sections would be offered
  // for a plot that is not shown.
  EXPECT_EQ(e.editor->current_type(), "Bar Plot");
  // An arbitrary text changes nothing either, and the editor goes on working.
  e.editor->type_box()->setCurrentText("no such plot");
  QTest::mouseClick(e.editor->change_button(), Qt::LeftButton);
  EXPECT_EQ(e.fig(), before);
  e.editor->type_box()->setCurrentText("Pie Chart");
  QTest::mouseClick(e.editor->change_button(), Qt::LeftButton);
  EXPECT_EQ(e.fig()["data"][0]["type"], "pie");
}

TEST(PlotEditor, UndoAndRedoAcrossATypeSwitch) {
  auto e = for_variable(histogram());
  e.open("Plot Size Settings");
  e.editor->width_box()->set_value_text("900");
  e.editor->width_box()->setFocus();
  QTest::keyClick(e.editor->width_box(), Qt::Key_Return);
  e.open("Title Settings");
  Editor::type(e.editor->title_controls().text, "Before switch");
  // Three steps now enter the history in order: the width, the title and the type switch. This
  // copy is the state just before the third.
  const Figure edited = e.fig();
  e.open("Change Plot Type");
  e.editor->type_box()->setCurrentText("Boxplot");
  QTest::mouseClick(e.editor->change_button(), Qt::LeftButton);
  ASSERT_EQ(e.editor->current_type(), "Boxplot");
  EXPECT_EQ(e.layout()["width"], 900);  // the size carries over, the title does not
  EXPECT_NE(e.layout()["title"]["text"], "Before switch");
  // A box plot's axes offer label, size, Enable and Grid only.
  ASSERT_EQ(e.editor->axis_panel('y')->rows().size(), 1u);
  // The axis panel is rebuilt for the new type: a histogram's y axis has a minimum field, a box
  // plot's has none.
  EXPECT_EQ(e.editor->axis_panel('y')->rows()[0].min, nullptr);

  QTest::keyClick(e.editor.get(), Qt::Key_Z, Qt::ControlModifier);
  // Undoing the switch restores the figure with its edits, and the type name, the type box and the
  // title entry follow it.
  EXPECT_EQ(e.fig(), edited);
  EXPECT_EQ(e.editor->current_type(), "Histogram");
  EXPECT_EQ(e.editor->type_box()->currentText(), "Histogram");
  EXPECT_EQ(e.editor->title_controls().text->text(), "Before switch");
  // Even from inside an entry the editor's history answers.
  QTest::keyClick(e.editor->title_controls().text, Qt::Key_Z, Qt::ControlModifier);
  // The second undo takes back the title alone; the width, an earlier step, stays at 900.
  EXPECT_NE(e.layout()["title"]["text"], "Before switch");
  EXPECT_EQ(e.layout()["width"], 900);
  // Two redos replay the title and then the type switch, which brings back the box plot.
  QTest::keyClick(e.editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(e.editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(e.editor->current_type(), "Boxplot");
  QTest::mouseClick(e.editor->save_button(), Qt::LeftButton);
}

TEST(PlotEditor, OpenerKeepsOneEditorAndCallsBack) {
  // The opener is called without the Editor fixture, so the application has to be started here.
  morvane::testing::qt_app();
  const auto v = histogram();
  int closed = 0;
  PlotEditor* editor = open_plot_editor(nullptr, v, [&] { ++closed; });
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(global_settings::is_editor_window_open());
  EXPECT_EQ(editor->pos(), QPoint(100, 100));
  // While one editor is open a second request is refused with null, even for another owner.
  EXPECT_EQ(open_plot_editor(nullptr, means_bar()), nullptr);
  // The editor deletes itself after closing, so the raw pointer must not be used from then on; the
  // QPointer tells when it is gone.
  QPointer<PlotEditor> guard(editor);
  QTest::mouseClick(editor->cancel_button(), Qt::LeftButton);
  // The callback has run and the open flag is cleared as soon as Cancel returns, before the window
  // itself is deleted.
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(global_settings::is_editor_window_open());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

TEST(PlotEditor, LongLabelListsTakeTheWheelUntilReleased) {
  // Twelve categories of the second variable: twelve traces, more rows than the list shows.
  auto a = stacked();
  // A reference to the owner's own table, so the figure built below and the table kept by the
  // analysis hold the same counts.
  DataTable& table = *a->contingency_table;
  table.columns.clear();
  // The two rows are kept and merely emptied; each then gets one value per new column, 1 to 12, so
  // rows and columns stay equal in length.
  for (auto& row : table.rows) row.clear();
  for (int c = 0; c < 12; ++c) {
    table.columns.push_back("c" + std::to_string(c));
    for (auto& row : table.rows) row.push_back(Value(int64_t{c + 1}));
  }
  auto built = PLotDesigner::stack_bar_plot_absolute("colour", "size", table, {600, 400});
  a->figure = built.figure;
  auto e = for_analysis(a);
  e.open("Legend Settings");
  QApplication::processEvents();
  QScrollBar* bar = e.editor->legend_panel()->list()->area()->verticalScrollBar();
  // Without overflow the bar could not move, and the check after the release would pass for no
  // reason.
  ASSERT_GT(bar->maximum(), 0);
  // The event goes to the preview, not to the list, so the list can scroll only if the editor
  // redirects the wheel. The angle of -120 is one notch downwards.
  const auto wheel_over_preview = [&] {
    QWidget* target = e.editor->preview();
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(target, &wheel);
  };
  wheel_over_preview();
  EXPECT_GT(bar->value(), 0);
  // Back to the top, so that the second wheel turn would show as a value above 0 if it still
  // reached the list.
  bar->setValue(0);
  e.editor->release_wheel_bindings();
  wheel_over_preview();
  EXPECT_EQ(bar->value(), 0);
}
