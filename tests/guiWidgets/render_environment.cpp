// The widget tests end without quitting an application, so the figure renders still running
// are finished here, before the program's statics go.

#include <gtest/gtest.h>

#include "guiWidgets/figure_view.h"

namespace {

class FinishFigureRenders : public ::testing::Environment {
 public:
  void TearDown() override { morvane::FigureView::finish_renders(); }
};

const auto* const finish_figure_renders = ::testing::AddGlobalTestEnvironment(new FinishFigureRenders);

}  // namespace
