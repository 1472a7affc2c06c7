#pragma once
// Copying what a card shows, as a reader pastes it: tables as HTML (a table in Word and
// LibreOffice) and tab-separated text (cells in a spreadsheet), texts as plain text, figures as
// PNG and SVG, a whole result as HTML with its figure inline. Each piece gets a context menu
// entry and Ctrl+C while it has the focus.

#include <QMimeData>
#include <QSize>
#include <functional>
#include <memory>
#include <string>

#include "analysis/shown_table.h"
#include "plots/figure.h"

class QTreeWidget;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace morvane {

// The clipboard contents of a table: text/html and text/plain (tab-separated).
std::unique_ptr<QMimeData> table_mime(const ShownTable& table);
// The clipboard contents of a figure laid out at `size`: a PNG image at twice that size
// (image/png and the platform's image), and image/svg+xml.
std::unique_ptr<QMimeData> figure_mime(const Figure& figure, QSize size);
// HTML and its plain-text form.
std::unique_ptr<QMimeData> html_mime(const std::string& html, const std::string& text);

// What a table widget shows: its header and the texts of its rows.
ShownTable shown_contents(const QTreeWidget* tree);
// "Copy table" in the table's context menu and Ctrl+C on it, copying what it shows then.
void make_table_copyable(QTreeWidget* tree);
// "Copy all text" (the whole text) beside the label's own selection menu; Ctrl+C keeps copying
// the selection.
void make_text_copyable(QLabel* label);
void make_text_copyable(QPlainTextEdit* box);
// "Copy figure" in the widget's context menu and Ctrl+C on it; `figure` gives the figure to
// copy when asked, laid out at the widget's size (nothing copies when it gives none).
void make_figure_copyable(QWidget* widget, std::function<const Figure*()> figure);

}  // namespace morvane
