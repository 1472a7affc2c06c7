/*
 * Writes an analysis's outline into a Word document. add_analysis_results() gets the blocks from
 * result_outline() and visits them in order with a BlockWriter, which appends each to the
 * document.
 */
#include "export/results_document.h"

#include "export/apa_table.h"
#include "export/print_figure.h"

namespace morvane {

namespace {

// std::visit needs an overload for every alternative of OutlineBlock, so a new block type does not
// compile until it is handled here.
class BlockWriter {
 public:
  BlockWriter(docx::Document& document, const std::optional<std::string>& image_path)
      : document_(document), image_path_(image_path) {}

  void operator()(const OutlineHeading& h) const { document_.add_heading(h.text, h.level); }
  void operator()(const OutlineParagraph& p) const { document_.add_paragraph(p.text, docx::Alignment::Left); }
  void operator()(const OutlineTable& t) const { add_apa_table(document_, t.table); }
  // The path is dereferenced unchecked: the outline has a figure block only when
  // add_analysis_results() was given a path.
  void operator()(const OutlineFigure&) const {
    document_.add_paragraph().add_run().picture = document_.add_image_file(*image_path_, kResultsFigureInches);
  }

 private:
  // Both members are references, so a writer must not outlive the arguments it was made from.
  docx::Document& document_;
  const std::optional<std::string>& image_path_;
};

}  // namespace

void add_analysis_results(docx::Document& document, const StatAnalysis& analysis,
                          const std::optional<std::string>& image_path) {
  const BlockWriter writer(document, image_path);
  for (const OutlineBlock& block : result_outline(analysis, image_path.has_value())) std::visit(writer, block);
}

}  // namespace morvane
