// The setup panel of the test selection window: for the chosen test, one row per way of
// applying it to the selection; each row's run button turns its choices into the lists of
// items, in the test's role order, that `execute_tests` combines.

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/test_catalogue.h"
#include "analysis/test_selection.h"
#include "desktop/style.h"
#include "data/classify.h"
#include "guiWidgets/flow_layout.h"
#include "guiWidgets/select_stat_var.h"
#include "guiWidgets/widget_kit.h"

namespace morvane {
namespace {

using Items = std::vector<AnalysisItem>;
using Lists = SelectStatVarFrame::ItemLists;
using Vars = std::vector<StatvarPtr>;

// Keeps the selection's own order, which decides the entry each chooser starts on and which
// variable counts as the first condition in build_rows. Types are compared by their text; the
// pointers only spare copying the strings.
Vars of_type(const Vars& selection, std::initializer_list<const std::string*> types) {
  Vars out;
  for (const auto& v : selection)
    if (std::any_of(types.begin(), types.end(), [&](const std::string* t) { return v->type == *t; }))
      out.push_back(v);
  return out;
}

// Makes one item per variable, so three variables give a role three items. That differs from
// wrapping a whole Vars in a single AnalysisItem, as the predictor lists below do.
Items all_of(const Vars& vars) { return Items(vars.begin(), vars.end()); }

// One line of a row: labels and choosers, wrapping where the window is narrow, and at its
// right end the run button.
class Line {
 public:
  // Adds itself to row->layout(), so the row must already have a layout, as add_row gives it. The
  // widgets belong to their Qt parents and outlive this short-lived object; the run handlers hold
  // the combo boxes, not the Line.
  Line(QGroupBox* row, const FontTable& fonts) : fonts_(fonts) {
    widget_ = new QWidget(row);
    layout_ = new QHBoxLayout(widget_);
    layout_->setContentsMargins(0, 0, 0, 0);
    fields_ = new QWidget(widget_);
    flow_ = new FlowLayout(fields_, 8);
    flow_->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the fields all the spare width, which pushes the button, added with
    // stretch 0, to the right end.
    layout_->addWidget(fields_, 1);
    row->layout()->addWidget(widget_);
  }

  // With the defaults the label goes straight into the wrapping flow. chooser passes its own
  // parent and layout, always both together, so that the caption moves with its box.
  QLabel* label(const QString& text, QWidget* parent = nullptr, QLayout* layout = nullptr) {
    auto* l = new QLabel(text, parent ? parent : fields_);
    l->setFont(font_of(fonts_, "text_font_underline"));
    (layout ? layout : flow_)->addWidget(l);
    return l;
  }

  // A labelled, editable chooser over `names` starting on entry `start`; the label and the
  // chooser stay together when the line wraps.
  QComboBox* chooser(const QString& text, const QStringList& names, int start) {
    auto* pair = new QWidget(fields_);
    auto* pair_layout = new QHBoxLayout(pair);
    pair_layout->setContentsMargins(0, 0, 0, 0);
    QLabel* caption = label(text, pair, pair_layout);
    auto* box = new QComboBox(pair);
    caption->setBuddy(box);
    // Because text can be typed, the current text may match no entry. The handlers therefore look
    // variables up by currentText, not by index, and have to cope with finding none.
    box->setEditable(true);
    box->setFont(font_of(fonts_, "text_font"));
    box->addItems(names);
    box->setCurrentIndex(start);
    box->setAccessibleName(QString(text).remove(QLatin1Char(':')));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    pair_layout->addWidget(box);
    flow_->addWidget(pair);
    return box;
  }

  QPushButton* run_button(const QString& test) {
    // The parent is widget_ and not fields_, so the button never wraps along with the choosers.
    auto* b = new QPushButton(QStringLiteral("Run ") + test, widget_);
    KelvorStyle::set_style(b, QStringLiteral("nav_not_selected.TButton"));
    layout_->addWidget(b, 0, Qt::AlignRight | Qt::AlignVCenter);
    return b;
  }

 private:
  const FontTable& fonts_;
  QWidget* widget_;
  QHBoxLayout* layout_;
  QWidget* fields_;
  FlowLayout* flow_;
};

// Same order and length as `vars`: entry i of a chooser names vars[i], so the size checks in
// build_rows also bound the starting entries.
QStringList names_of(const Vars& vars) {
  QStringList out;
  for (const auto& v : vars) out << q(v->name);
  return out;
}

}  // namespace

QGroupBox* SelectStatVarFrame::add_row(const QString& title) {
  auto* row = new QGroupBox(title, panel_);
  KelvorStyle::set_style(row, QStringLiteral("PlotEditor.TLabelframe"));
  // Constructing the layout with `row` installs it as row->layout(), where each Line adds itself;
  // without it the Line constructor would call through null.
  new QVBoxLayout(row);
  panel_layout_->addWidget(row);
  return row;
}

std::vector<QGroupBox*> SelectStatVarFrame::setup_rows() const {
  std::vector<QGroupBox*> out;
  // The panel also holds the explanation label and a closing stretch. The stretch has no widget
  // and the label is no group box, so the cast drops both.
  for (int i = 0; i < panel_layout_->count(); ++i)
    if (auto* row = qobject_cast<QGroupBox*>(panel_layout_->itemAt(i)->widget())) out.push_back(row);
  return out;
}

// `nth` counts from 0 among the rows with this title only, since it is lowered just on a title
// match. With nth = 1 the first match lowers it to 0 and the second is returned; too few matches
// give null.
QGroupBox* SelectStatVarFrame::setup_row(const QString& title, int nth) const {
  for (QGroupBox* row : setup_rows())
    if (row->title() == title && nth-- == 0) return row;
  return nullptr;
}

// A row may hold several lines, each with its own button, as the Kaplan-Meier rows can; this gives
// the first one. A null row or one without buttons gives null.
QPushButton* SelectStatVarFrame::run_button(QGroupBox* row) {
  const auto buttons = row ? row->findChildren<QPushButton*>() : QList<QPushButton*>{};
  return buttons.isEmpty() ? nullptr : buttons.front();
}

std::vector<QComboBox*> SelectStatVarFrame::choosers(QGroupBox* row) {
  std::vector<QComboBox*> out;
  if (!row) return out;
  for (auto* box : row->findChildren<QComboBox*>()) out.push_back(box);  // left to right, line by line
  return out;
}

void SelectStatVarFrame::prepare_statistics(const std::string& test) {
  // The previous test's rows have to go first, since everything below is appended to the same
  // layout.
  clear_setup_panel();
  const auto explanation = TEST_EXPLANATION.find(test);
  // A test without an entry in the table still gets its label, with empty text.
  auto* text = new QLabel(explanation == TEST_EXPLANATION.end() ? QString() : q(explanation->second), panel_);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  text->setFont(font_of(setting_, "text_font_italic"));
  text->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; padding: 4px; }")
                          .arg(palette::CREAM, palette::NAVY));
  text->setAccessibleName(QStringLiteral("Test explanation"));
  panel_layout_->addWidget(text);
  build_rows(test);
  // Added last, the stretch takes the spare height and keeps the rows packed at the top.
  panel_layout_->addStretch(1);
}

// The selection is read once, here. The run handlers copy what they use, because they are called
// on later clicks when these locals are gone; helpers that capture by reference are called only
// while the panel is being built. A row therefore keeps working on the selection it was built
// from.
void SelectStatVarFrame::build_rows(const std::string& test) {
  const Vars sel = selection();
  const Vars cont = of_type(sel, {&kContinuous});
  const Vars cat = of_type(sel, {&kCategorical});
  const Vars bin = of_type(sel, {&kBinary});
  const Vars catbin = of_type(sel, {&kCategorical, &kBinary});
  const Vars dates = of_type(sel, {&kDatetime});
  const QString name = q(test);

  // The variable a chooser names among the selection, as a list of one (none when typed
  // text names no selected variable).
  auto one = [sel](QComboBox* box) -> Items {
    // Searches the whole selection, not just the names the chooser offers, so typing the name of a
    // selected variable of another type is accepted too. The match is case-sensitive and the first
    // of equal names wins.
    for (const auto& v : sel)
      if (q(v->name) == box->currentText()) return {v};
    return {};
  };
  // The same lookup as `one`, but giving the variable itself, for handlers that must test for no
  // match or leave the variable out of a list.
  auto variable = [sel](QComboBox* box) -> StatvarPtr {
    for (const auto& v : sel)
      if (q(v->name) == box->currentText()) return v;
    return nullptr;
  };
  // Compares pointers, which works because `variable` returns them from the same selection. A null
  // in `except`, from a chooser that names nothing, removes nothing.
  auto others = [sel](std::initializer_list<StatvarPtr> except) {
    Vars rest;
    for (const auto& v : sel)
      if (std::find(except.begin(), except.end(), v) == except.end()) rest.push_back(v);
    return rest;
  };
  // `lists` is called at the click, so it reads the choosers as they stand then. run_test is
  // called even when a handler found no match and returns empty Lists.
  auto on_run = [this, test](QPushButton* button, std::function<Lists()> lists) {
    connect(button, &QPushButton::clicked, this, [this, test, lists] { run_test(test, lists()); });
  };

  // The four rows of two-role tests: role 1 from e1, role 2 from e2; `second` is where the
  // one-to-one chooser of role 2 starts.
  auto four_rows = [&](const QString& l1, const QString& l2, const Vars& e1, const Vars& e2, int second) {
    const QStringList n1 = names_of(e1), n2 = names_of(e2);
    // `second` is also the size check. When both roles draw on the same list A, B, C it is 1: the
    // row needs two variables and opens on A and B instead of A twice. With 0 a single variable is
    // enough.
    if (!e1.empty() && static_cast<int>(e2.size()) > second) {
      Line line(add_row(QStringLiteral("One to One")), setting_);
      auto* a = line.chooser(l1 + ":", n1, 0);
      auto* b = line.chooser(l2 + ":", n2, second);
      on_run(line.run_button(name), [=] { return Lists{one(a), one(b)}; });
    }
    if (!e1.empty() && !e2.empty()) {
      Line line(add_row(QStringLiteral("Multiple to One")), setting_);
      line.label(l1 + "*: Select all");
      auto* b = line.chooser(l2 + ":", n2, 0);
      // Capturing by copy copies the vector itself although e1 is a reference here, so the handler
      // does not depend on the caller's list.
      on_run(line.run_button(name), [=] { return Lists{all_of(e1), one(b)}; });
    }
    if (!e1.empty() && !e2.empty()) {
      Line line(add_row(QStringLiteral("One to Multiple")), setting_);
      auto* a = line.chooser(l1 + ":", n1, 0);
      line.label(l2 + "*: Select all");
      on_run(line.run_button(name), [=] { return Lists{one(a), all_of(e2)}; });
    }
    if (!e1.empty() && !e2.empty()) {
      Line line(add_row(QStringLiteral("Multiple to Multiple")), setting_);
      line.label(l1 + "*: Select all");
      line.label(l2 + "*: Select all");
      on_run(line.run_button(name), [=] { return Lists{all_of(e1), all_of(e2)}; });
    }
  };

  // A repeat variable: one-to-one and multiple-to-one rows over g.
  auto repeat_rows = [&](const Vars& c, const Vars& g) {
    if (g.empty() || c.empty()) return;
    {
      Line line(add_row(QStringLiteral("One to One")), setting_);
      auto* a = line.chooser(QStringLiteral("Variable:"), names_of(c), 0);
      auto* b = line.chooser(QStringLiteral("Repeat Category:"), names_of(g), 0);
      on_run(line.run_button(name), [=] { return Lists{one(a), one(b)}; });
    }
    Line line(add_row(QStringLiteral("Multiple to One")), setting_);
    line.label(QStringLiteral("Variable*: Select all"));
    auto* b = line.chooser(QStringLiteral("Repeat Category:"), names_of(g), 0);
    on_run(line.run_button(name), [=] { return Lists{all_of(c), one(b)}; });
  };

  // Before/after data as one column per condition: the paired tests choose two columns, the
  // repeated-measures tests take every selected continuous variable.
  auto column_conditions_row = [&](bool two_chosen) {
    if (cont.size() < 2) return;
    Line line(add_row(QStringLiteral("Conditions in Columns")), setting_);
    if (two_chosen) {
      auto* a = line.chooser(QStringLiteral("Condition 1:"), names_of(cont), 0);
      auto* b = line.chooser(QStringLiteral("Condition 2:"), names_of(cont), 1);
      on_run(line.run_button(name), [=] { return Lists{one(a), one(b)}; });
      return;
    }
    line.label(QStringLiteral("Conditions*: Select all"));
    // The first condition fills role 1 and the rest go together as one item of role 2: columns A,
    // B, C give {A} and {[B, C]}, not three separate items.
    on_run(line.run_button(name), [cont] {
      return Lists{{cont.front()}, {AnalysisItem(Vars(cont.begin() + 1, cont.end()))}};
    });
  };
  // Outcome and every other selected variable as one predictor list.
  auto predictor_row = [&](const Vars& outcomes) {
    if (outcomes.empty()) return;
    Line line(add_row(QStringLiteral("One to Multiple")), setting_);
    auto* a = line.chooser(QStringLiteral("Variable:"), names_of(outcomes), 0);
    line.label(QStringLiteral("Category: Select all"));
    on_run(line.run_button(name), [=] {
      const StatvarPtr outcome = variable(a);
      // `variable` gives null for unmatched text, and without this check the null would be put in
      // the list as the outcome.
      if (!outcome) return Lists{};
      // The predictors are one item, whatever their types: with age, sex and dose selected and age
      // as outcome, the lists are {age} and {[sex, dose]}.
      return Lists{{outcome}, {others({outcome})}};
    });
  };

  // A test that matches no branch gets no rows, and the panel then shows only its explanation.
  if (test == TEST_CHISQUARE) {
    four_rows(QStringLiteral("Category 1"), QStringLiteral("Category 2"), catbin, catbin, 1);
  } else if (test == TEST_PEARSONCORRELATION || test == TEST_SPEARMANCORRELATION || test == TEST_SIMPLELINEARREG) {
    four_rows(QStringLiteral("Variable 1"), QStringLiteral("Variable 2"), cont, cont, 1);
  } else if (test == TEST_TTEST || test == TEST_MANNWHITNEYUTEST) {
    // The two roles draw on different types, so both choosers can start on entry 0 without naming
    // the same variable.
    four_rows(QStringLiteral("Variable"), QStringLiteral("Category"), cont, bin, 0);
  } else if (test == TEST_ANOVA || test == TEST_KRUSKALWALLIS) {
    four_rows(QStringLiteral("Variable"), QStringLiteral("Category"), cont, cat, 0);
  } else if (test == TEST_WILCOXON || test == TEST_PAIREDTTEST) {
    repeat_rows(cont, bin);
    if (cont.size() >= 2) {
      // Built with the panel, so that the names are registered once per build.
      const StackedPairs stacked = stacked_pairs(cont);
      Line line(add_row(QStringLiteral("Multiple")), setting_);
      line.label(QStringLiteral("All variables, two-by-two paired"));
      // The handler keeps its own copy of `stacked`, so repeated clicks reuse the pairs made at
      // build time. Each pair variable is an item of its own, while the index is the single item
      // of role 2.
      on_run(line.run_button(name), [stacked] { return Lists{all_of(stacked.pairs), {stacked.index}}; });
    }
    column_conditions_row(true);
  } else if (test == TEST_REPEATEDANOVA || test == TEST_FRIEDMAN) {
    // Built like the rows of the paired tests, but the repeat variable has to be categorical
    // instead of binary.
    repeat_rows(cont, cat);
    column_conditions_row(false);
  } else if (test == TEST_MULTIPLELINEARREG) {
    predictor_row(cont);
  } else if (test == TEST_MULTIPLELOGREG) {
    predictor_row(bin);
  } else if (test == TEST_MULTIPLEMULTINOMREG) {
    predictor_row(cat);
  } else if (test == TEST_PARTIALPEARSON || test == TEST_PARTIALSPEARMAN) {
    if (cont.size() >= 2) {
      Line line(add_row(QStringLiteral("One to One")), setting_);
      auto* a = line.chooser(QStringLiteral("Variable 1:"), names_of(cont), 0);
      auto* b = line.chooser(QStringLiteral("Variable 2:"), names_of(cont), 1);
      line.label(QStringLiteral("Covariant: *"));
      on_run(line.run_button(name), [=] {
        // The covariates are all selected variables but the two chosen, of any type, handed over
        // as one item.
        return Lists{one(a), one(b), {others({variable(a), variable(b)})}};
      });
    }
  } else if (test == TEST_ANCOVA) {
    // Two continuous variables are needed because the covariant chooser starts on entry 1, so that
    // it opens on another variable than the first.
    if (cont.size() >= 2 && !catbin.empty()) {
      Line line(add_row(QStringLiteral("One to Multiple")), setting_);
      auto* a = line.chooser(QStringLiteral("Variable:"), names_of(cont), 0);
      auto* k = line.chooser(QStringLiteral("Covariant:"), names_of(cont), 1);
      auto* b = line.chooser(QStringLiteral("Category:"), names_of(catbin), 0);
      // The lists follow the test's role order, variable, category, covariant, which is not the
      // order of the choosers on the line.
      on_run(line.run_button(name), [=] { return Lists{one(a), one(b), one(k)}; });
    }
    if (!cont.empty() && !catbin.empty()) {
      Line line(add_row(QStringLiteral("Multiple to Multiple")), setting_);
      line.label(QStringLiteral("Variable*: Select all"));
      auto* k = line.chooser(QStringLiteral("Covariant:"), names_of(cont), 0);
      auto* b = line.chooser(QStringLiteral("Category:"), names_of(catbin), 0);
      on_run(line.run_button(name), [=] {
        Items dependent;
        // The covariant must not be tested against itself, so it is left out of the dependent
        // variables: with A, B, C and covariant A, the list is B, C.
        for (const auto& v : cont)
          if (v != variable(k)) dependent.push_back(v);
        return Lists{dependent, one(b), one(k)};
      });
    }
  } else if (test == TEST_TWOAWAYANOVA) {
    // Both rows open their category choosers on entries 0 and 1, hence the two categories
    // required.
    if (!cont.empty() && catbin.size() >= 2) {
      Line line(add_row(QStringLiteral("One to Multiple")), setting_);
      auto* a = line.chooser(QStringLiteral("Variable:"), names_of(cont), 0);
      auto* b = line.chooser(QStringLiteral("Category 1:"), names_of(catbin), 0);
      auto* d = line.chooser(QStringLiteral("Category 2:"), names_of(catbin), 1);
      on_run(line.run_button(name), [=] { return Lists{one(a), one(b), one(d)}; });
      // A second Line with choosers of its own, so a choice made in one row leaves the other as it
      // is.
      Line multiple(add_row(QStringLiteral("Multiple to Multiple")), setting_);
      multiple.label(QStringLiteral("Variable*: Select all"));
      auto* b2 = multiple.chooser(QStringLiteral("Category 1:"), names_of(catbin), 0);
      auto* d2 = multiple.chooser(QStringLiteral("Category 2:"), names_of(catbin), 1);
      on_run(multiple.run_button(name), [=] { return Lists{all_of(cont), one(b2), one(d2)}; });
    }
  } else if (test == TEST_MANOVA) {
    if (!cont.empty()) {
      Line line(add_row(QStringLiteral("One to Multiple")), setting_);
      auto* a = line.chooser(QStringLiteral("Variable:"), names_of(cont), 0);
      line.label(QStringLiteral("Category: Select all"));
      // {catbin} is one item holding all the categories together, whereas all_of(catbin) would
      // make an item of each.
      on_run(line.run_button(name), [=] { return Lists{one(a), {catbin}}; });
    }
  } else if (test == TEST_KAPLANMEIER) {
    // The event value chooser follows the event chooser: its values, the first selected.
    auto event_values = [&](Line& line, QComboBox* event) {
      // Opens without entries, since they depend on the event variable; `refill` supplies them.
      auto* values = line.chooser(QStringLiteral("Event value:"), {}, 0);
      auto refill = [values, variable, event] {
        // Clearing comes first, so an event text that names no selected variable leaves the list
        // empty instead of showing the previous variable's values.
        values->clear();
        if (const StatvarPtr v = variable(event)) {
          for (const auto& text : distinct_values(*v)) values->addItem(q(text));
          values->setCurrentIndex(0);
        }
      };
      // The event chooser already has its starting text and will not signal it again, so the first
      // fill is made by hand.
      refill();
      // With `values` as the context object, the connection ends when that box is destroyed and
      // `refill` cannot run on a dead pointer.
      connect(event, &QComboBox::currentTextChanged, values, refill);
      return values;
    };
    // The event-value variable of the chosen event variable, or none.
    auto event_item = [variable](QComboBox* event, QComboBox* value) -> Items {
      const StatvarPtr v = variable(event);
      // An empty list tells the handler that there is no event; it then returns empty Lists.
      if (!v) return {};
      return {event_value_variable(*v, value->currentText().toStdString())};
    };
    struct DateChoosers {
      QComboBox *start, *event, *end, *unit;
    };
    auto date_choosers = [&](Line& line) {
      const QStringList t = names_of(dates);
      DateChoosers c{};
      // The choosers start on the first three dates, so callers must check that more than two are
      // selected.
      c.start = line.chooser(QStringLiteral("Start Time:"), t, 0);
      c.event = line.chooser(QStringLiteral("Event Time:"), t, 1);
      c.end = line.chooser(QStringLiteral("End Time:"), t, 2);
      QStringList units;
      for (const char* u : DATE_UNITS) units << QLatin1String(u);
      c.unit = line.chooser(QStringLiteral("Unit:"), units, 0);
      return c;
    };
    // The time and event items, or nothing when a chooser names no date or unit.
    auto date_items = [variable](DateChoosers c) -> std::optional<TimeDifferencePair> {
      const StatvarPtr s = variable(c.start), w = variable(c.event), n = variable(c.end);
      const auto unit = date_unit(c.unit->currentText().toStdString());
      // All four choosers accept typed text, so each can fail to match; the check has to come
      // before the dereferences below.
      if (!s || !w || !n || !unit) return std::nullopt;
      return time_difference_pair(*s, *w, *n, *unit);
    };

    // One box shared by up to two lines: one for a time given as a number with an event variable,
    // the other for a time worked out from dates.
    QGroupBox* one_to_one = add_row(QStringLiteral("One to One"));
    if (!cont.empty() && !catbin.empty()) {
      Line line(one_to_one, setting_);
      auto* a = line.chooser(QStringLiteral("Time (difference):"), names_of(cont), 0);
      auto* e = line.chooser(QStringLiteral("Event:"), names_of(catbin), 0);
      auto* value = event_values(line, e);
      // Starts on entry 1 because the event chooser starts on entry 0. With a single category
      // there is nothing left to group by, and the handler gives two lists instead of three.
      QComboBox* group = catbin.size() > 1 ? line.chooser(QStringLiteral("Group:"), names_of(catbin), 1) : nullptr;
      on_run(line.run_button(name), [=] {
        Items event = event_item(e, value);
        if (event.empty()) return Lists{};
        if (group) return Lists{one(a), event, one(group)};
        return Lists{one(a), event};
      });
    }
    if (dates.size() > 2) {
      Line line(one_to_one, setting_);
      const DateChoosers c = date_choosers(line);
      // The event comes from the dates here, so no category is used up and the group can start on
      // entry 0.
      QComboBox* group = catbin.empty() ? nullptr : line.chooser(QStringLiteral("Group:"), names_of(catbin), 0);
      on_run(line.run_button(name), [=] {
        const auto pair = date_items(c);
        if (!pair) return Lists{};
        if (group) return Lists{{pair->time}, {pair->event}, one(group)};
        return Lists{{pair->time}, {pair->event}};
      });
    }
    if (!catbin.empty()) {
      QGroupBox* many = add_row(QStringLiteral("One to Many"));
      // One category serves as the event, so at least one more is needed as a group.
      if (!cont.empty() && catbin.size() > 1) {
        Line line(many, setting_);
        auto* a = line.chooser(QStringLiteral("Time (difference):"), names_of(cont), 0);
        auto* e = line.chooser(QStringLiteral("Event:"), names_of(catbin), 0);
        auto* value = event_values(line, e);
        line.label(QStringLiteral("Group*: Select all"));
        on_run(line.run_button(name), [=] {
          Items event = event_item(e, value);
          if (event.empty()) return Lists{};
          Items groups;
          // Leaves the event variable out of its own groups: with X, Y, Z and event X, the groups
          // are Y and Z, an item each.
          for (const auto& g : catbin)
            if (g != variable(e)) groups.push_back(g);
          return Lists{one(a), event, groups};
        });
      }
      if (dates.size() > 2) {
        Line line(many, setting_);
        const DateChoosers c = date_choosers(line);
        line.label(QStringLiteral("Group*: Select all"));
        on_run(line.run_button(name), [=] {
          const auto pair = date_items(c);
          if (!pair) return Lists{};
          // No category is the event on this line, so all of them can be groups.
          return Lists{{pair->time}, {pair->event}, all_of(catbin)};
        });
      }
    }
  }
}

}  // namespace morvane
