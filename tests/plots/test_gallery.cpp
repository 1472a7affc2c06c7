// The gallery's sample figures: every builder is shown and every case builds.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "plots/gallery.h"
#include "plots/plot_types.h"

using namespace morvane;

TEST(Gallery, ShowsEveryBuilderAndEveryCaseBuilds) {
  std::set<std::string> builders, files;
  for (const auto& entry : gallery_entries()) {
    builders.insert(entry.builder);
    // insert() reports false for a name already in the set, so two entries sharing a file name
    // fail here.
    EXPECT_TRUE(files.insert(entry.file_name()).second) << entry.file_name();
    const TypedFigure f = entry.build();
    EXPECT_NE(std::find(PlotTypes::ALL.begin(), PlotTypes::ALL.end(), f.fig_type), PlotTypes::ALL.end())
        << entry.file_name();
    EXPECT_FALSE(f.figure["data"].empty()) << entry.file_name();
  }
  // Several entries may show the same builder; the set counts each builder once.
  EXPECT_EQ(builders.size(), 26u);
}
