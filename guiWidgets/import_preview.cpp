/*
 * Shows the first rows of a delimited text in a dialog and returns the load options the user
 * settles on. The constructor reads the text once with default options, puts the findings into the
 * boxes, fills the table and only then connects the boxes. From there a changed choice goes
 * through refresh(), which reads the text again with options() and redraws the table.
 * ask_load_options() is the entry: it runs this dialog, asks for a sheet, or returns default
 * options without a question. An empty result means that the user cancelled.
 */
#include "guiWidgets/import_preview.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "data/date_detection.h"
#include "data/fileloader.h"
#include "data/text_preview.h"
#include "guiWidgets/window_fit.h"

namespace morvane {
namespace {

// The intro text and both preview reads use this one number, so the count the user reads matches
// the rows asked for.
constexpr size_t kPreviewRows = 50;

// The length is passed on because a string_view need not end in a zero byte.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Characters and enum values are both stored as int, so select() and chosen() can handle each box
// the same way. A comma is stored as 44, for example.
template <class T>
void add_items(QComboBox* box, std::initializer_list<std::pair<const char*, T>> items) {
  for (const auto& [label, value] : items) box->addItem(QString::fromUtf8(label), QVariant::fromValue(static_cast<int>(value)));
}

// A value that has no entry in the box leaves the current entry chosen.
void select(QComboBox* box, int value) {
  const int at = box->findData(value);
  if (at >= 0) box->setCurrentIndex(at);
}

int chosen(const QComboBox* box) { return box->currentData().toInt(); }

}  // namespace

ImportPreviewDialog::ImportPreviewDialog(const std::string& path, QWidget* parent) : QDialog(parent), path_(path) {
  setWindowTitle(QStringLiteral("Import Preview"));
  setAccessibleName(windowTitle());
  auto* layout = new QVBoxLayout(this);
  // Only the last part of the path is shown: "/data/in/trial.csv" becomes "trial.csv".
  auto* intro = new QLabel(QStringLiteral("The first %1 rows of %2 as they will load. Change a choice if a column "
                                          "does not look right.")
                               .arg(kPreviewRows)
                               .arg(q(path).section(QLatin1Char('/'), -1)));
  intro->setWordWrap(true);
  layout->addWidget(intro);

  auto* form = new QFormLayout;
  delimiter_ = add_choice(QStringLiteral("&Delimiter"), form);
  add_items<char>(delimiter_, {{"Tab", '\t'}, {"Comma ,", ','}, {"Semicolon ;", ';'}, {"Vertical bar |", '|'}});
  decimal_ = add_choice(QStringLiteral("D&ecimal mark"), form);
  add_items<char>(decimal_, {{"Point .", '.'}, {"Comma ,", ','}});
  thousands_ = add_choice(QStringLiteral("&Thousands separator"), form);
  add_items<Thousands>(thousands_, {{"None", Thousands::None},
                                    {"Point .", Thousands::Dot},
                                    {"Comma ,", Thousands::Comma},
                                    {"Apostrophe '", Thousands::Apostrophe},
                                    {"Space", Thousands::Space}});
  encoding_ = add_choice(QStringLiteral("E&ncoding"), form);
  add_items<TextEncoding>(encoding_, {{"UTF-8", TextEncoding::Utf8},
                                      {"UTF-16LE", TextEncoding::Utf16LE},
                                      {"UTF-16BE", TextEncoding::Utf16BE},
                                      {"Windows-1252", TextEncoding::Windows1252}});
  date_order_ = add_choice(QStringLiteral("Date &order"), form);
  add_items<DateOrder>(date_order_, {{"Automatic (month first unless a column says otherwise)", DateOrder::Automatic},
                                     {"Day first (31/12/2023)", DateOrder::DayFirst},
                                     {"Month first (12/31/2023)", DateOrder::MonthFirst},
                                     {"Year first (2023/12/31)", DateOrder::YearFirst}});
  header_row_ = new QSpinBox;
  header_row_->setRange(1, 100);
  header_row_->setAccessibleName(QStringLiteral("Header row"));
  header_row_->setToolTip(QStringLiteral("The line that holds the column names; the lines above it are left out."));
  auto* header_name = new QLabel(QStringLiteral("&Header row"));
  header_name->setBuddy(header_row_);
  form->addRow(header_name, header_row_);
  layout->addLayout(form);

  problem_ = new QLabel;
  problem_->setWordWrap(true);
  problem_->setAccessibleName(QStringLiteral("Problem"));
  problem_->setStyleSheet(QStringLiteral("color: #9B1C1C;"));
  layout->addWidget(problem_);

  rows_ = new QTableWidget;
  rows_->setAccessibleName(QStringLiteral("Rows as they will load"));
  rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(rows_, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  load_ = buttons->addButton(QStringLiteral("Load"), QDialogButtonBox::AcceptRole);
  load_->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The order matters here. The boxes take the findings before show_rows() runs, and the signals
  // are connected last, so filling the boxes does not read the text again.
  const TextPreview found = preview_text(path_, {}, kPreviewRows);
  show_found(found);
  show_rows(found);
  for (QComboBox* box : {delimiter_, decimal_, thousands_, encoding_, date_order_})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(header_row_, &QSpinBox::valueChanged, this, [this] { refresh(); });
  fit_window(this, QSize(760, 560), parentWidget());
}

// The ampersand marks the shortcut letter, which moves the focus to the box through the buddy. It
// is removed from the accessible name: "D&ecimal mark" is read as "Decimal mark".
QComboBox* ImportPreviewDialog::add_choice(const QString& label, QFormLayout* form) {
  auto* box = new QComboBox;
  auto* name = new QLabel(label);
  name->setBuddy(box);
  box->setAccessibleName(QString(label).remove(QLatin1Char('&')));
  form->addRow(name, box);
  return box;
}

// Date order and header row are not set from the preview; they keep their starting values,
// Automatic and 1, until the user changes them.
void ImportPreviewDialog::show_found(const TextPreview& preview) {
  showing_ = true;
  select(delimiter_, preview.layout.delimiter);
  select(decimal_, preview.layout.numbers.decimal);
  select(thousands_, static_cast<int>(preview.layout.numbers.thousands));
  select(encoding_, static_cast<int>(preview.encoding));
  showing_ = false;
}

// Redraws the problem line, the Load button and the table from one preview, so the three agree.
// With an error the text is shown and Load is disabled; without one the label is hidden.
void ImportPreviewDialog::show_rows(const TextPreview& preview) {
  problem_->setText(q(preview.error));
  problem_->setVisible(!preview.error.empty());
  load_->setEnabled(preview.error.empty());
  const Table& table = preview.table;
  // Clearing deletes the old cells and headers but keeps the table's dimensions, so both counts
  // are set again before the new cells go in.
  rows_->clear();
  rows_->setColumnCount(static_cast<int>(table.columns.size()));
  rows_->setRowCount(static_cast<int>(table.rows));
  QStringList headers;
  const DateOrder order = static_cast<DateOrder>(chosen(date_order_));
  for (const auto& column : table.columns) {
    // Dates are found in text columns once loaded; the preview says so already.
    const bool dates = column.column.kind() == ValueKind::Text && detect_dates(column.column, order).has_value();
    // Both markers are replaced in one call, so a column name that itself contains "%2" stays as
    // it is. A text column "joined" in which dates are found is headed "joined" with "(date)"
    // below it.
    headers << QStringLiteral("%1\n(%2)").arg(q(to_text(column.name)), dates ? QStringLiteral("date")
                                                                            : q(kind_name(column.column.kind())));
  }
  rows_->setHorizontalHeaderLabels(headers);
  for (size_t c = 0; c < table.columns.size(); ++c)
    for (size_t r = 0; r < table.rows; ++r) {
      const Column& column = table.columns[c].column;
      // A missing value becomes an empty cell. The table owns the item once it is set.
      auto* cell = new QTableWidgetItem(column.is_missing(r) ? QString() : q(to_text(column.at(r))));
      if (column.is_numeric()) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      rows_->setItem(static_cast<int>(r), static_cast<int>(c), cell);
    }
}

// Reads the boxes back with the casts that match the types they were filled with in the
// constructor. A box given another value type needs its cast changed here too.
LoadOptions ImportPreviewDialog::options() const {
  LoadOptions options;
  options.delimiter = static_cast<char>(chosen(delimiter_));
  options.decimal = static_cast<char>(chosen(decimal_));
  options.thousands = static_cast<Thousands>(chosen(thousands_));
  options.encoding = static_cast<TextEncoding>(chosen(encoding_));
  options.date_order = static_cast<DateOrder>(chosen(date_order_));
  // The box counts lines from 1 while the option counts the lines to leave out: header row 3 gives
  // skip_lines 2, and row 1 gives 0.
  options.skip_lines = static_cast<size_t>(header_row_->value() - 1);
  return options;
}

void ImportPreviewDialog::refresh() {
  if (showing_) return;
  show_rows(preview_text(path_, options(), kPreviewRows));
}

// Callers must tell two results apart: nullopt means cancelled, while default LoadOptions mean
// that loading goes on with nothing chosen.
std::optional<LoadOptions> ask_load_options(QWidget* parent, const std::string& path) {
  if (FileLoader::reads_delimited_text(path)) {
    ImportPreviewDialog dialog(path, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.options();
  }
  std::vector<std::string> sheets;
  try {
    sheets = FileLoader::sheet_names(path);
  } catch (const std::exception&) {
    return LoadOptions{};  // the loader reports what is wrong with the workbook
  }
  // With one sheet or none there is nothing to choose, so the user is not asked.
  if (sheets.size() < 2) return LoadOptions{};
  QStringList names;
  for (const auto& sheet : sheets) names << q(sheet);
  bool ok = false;
  // The list is not editable, so the answer is one of the names. The ok flag is what separates a
  // cancel from a choice.
  const QString sheet = QInputDialog::getItem(parent, QStringLiteral("Choose a Sheet"),
                                              QStringLiteral("This workbook has %1 sheets. Which one holds the table?")
                                                  .arg(names.size()),
                                              names, 0, false, &ok);
  if (!ok) return std::nullopt;
  LoadOptions options;
  options.sheet = sheet.toStdString();
  return options;
}

}  // namespace morvane
