// The common graph steps: compass labels, numbers in graph texts, the export.

#include <gtest/gtest.h>

#include "pictures/graph_export.h"
#include "pictures/graph_model.h"
#include "host/files/png_resolution.h"
#include "support/png_pixels.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

// The order starts at north and runs counterclockwise. The second set is in Greek capitals, some
// of which look Latin: the letter like an N at index 4 means south, while the Latin N at index 0
// means north.
TEST(GraphExport, CompassLabelsInTheirIndexOrder) {
  EXPECT_EQ(CompassLabelTexts(false),
            (std::array<std::string, 8>{" N ", " NW", " W ", " SW", " S ", " SE", " E ", " NE"}));
  EXPECT_EQ(CompassLabelTexts(true),
            (std::array<std::string, 8>{" Β ", " ΒΔ", " Δ ", " ΝΔ", " Ν ", " ΝΑ", " Α ", " ΒΑ"}));
}

// Fractions lose their leading zero, and a third is cut to seven digits. The blanked form puts a
// space where a minus would stand, so 0.4 gives " .4" but -0.5 stays "-.5".
TEST(GraphExport, NumbersInGraphTexts) {
  const struct {
    double value;
    const char* plain;
    const char* blanked;
  } cases[] = {{40, "40", " 40"},         {16.5, "16.5", " 16.5"}, {4, "4", " 4"},
               {-2, "-2", "-2"},         {0.4, ".4", " .4"},       {0.5, ".5", " .5"},
               {-0.5, "-.5", "-.5"},     {0, "0", " 0"},          {11.25, "11.25", " 11.25"},
               {1.0 / 3.0, ".3333333", " .3333333"}};
  for (const auto& c : cases) {
    EXPECT_EQ(PlainGraphNumber(c.value), c.plain) << c.value;
    EXPECT_EQ(BlankedGraphNumber(c.value), c.blanked) << c.value;
  }
}

// PNG stores resolution as whole pixels per metre. 200 per inch becomes 7874, which reads back as
// 199.9996, hence the tolerance in the last check.
TEST(GraphExport, WritesTheNamedPictureOfTheGivenSize) {
  testing::TempFolder dir;
  XyGraph g;
  g.picture_folder = dir.path();
  SetStandardGraphFonts(g, 1.2);
  WriteGraphPicture(g, 1100, 500, "SigDirVsU1.png");
  EXPECT_EQ(g.export_setting, 200);
  EXPECT_EQ(g.title_font, "Verdana");
  EXPECT_FALSE(g.subtitle_bold);
  const auto png = testing::PngPixels::Read(dir / "SigDirVsU1.png");
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width(), 1100);
  EXPECT_EQ(png->height(), 500);
  // The picture carries its export resolution, so that a workbook shows it 5.5 by 2.5 inches.
  EXPECT_NEAR(PngDpi(testing::TempFolder::ReadFile(dir / "SigDirVsU1.png")), 200.0, 0.01);
}

}  // namespace
}  // namespace velantis
