// What the pictures show besides the points: titles and subtitles that fit inside the picture
// (English and Greek), error bars drawn as bars, sixteen curves in sixteen colours, and date
// axes labelled on calendar steps.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "pictures/graph_model.h"
#include "pictures/graph_renderer.h"
#include "pictures/graph_render_support.h"
#include "pictures/graph_scale.h"
#include "host/text/vb_date.h"
#include "host/text/vb_text.h"
#include "support/png_pixels.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

using testing::Difference;
using testing::PngPixels;
using testing::TempFolder;

PngPixels AxesWritten(const GraphModel& g) {
  g.WritePicture();
  auto png = PngPixels::Read(g.picture_folder / g.export_file);
  if (!png) throw std::runtime_error("no picture " + g.export_file);
  return *png;
}

std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

// ---- Titles ----

struct TitleCase {
  const char* name;
  bool polar;
  int width, height;
  double font_factor;
  int size_class;
  std::string title;
  std::string subtitle;
};

class TitlesFit : public ::testing::TestWithParam<TitleCase> {};

// The title block stays inside the picture: no ink in the outer columns of its band, and the
// fitted lines hold every character of the texts (nothing cut off, the Greek count included).
TEST_P(TitlesFit, InsideThePictureWithEveryCharacter) {
  const TitleCase c = GetParam();
  TempFolder dir;
  XyGraph xy;
  PolarGraph polar;
  GraphModel& g = c.polar ? static_cast<GraphModel&>(polar) : xy;
  g.picture_folder = dir.path();
  g.export_width = c.width;
  g.export_height = c.height;
  g.export_file = "t.png";
  g.title_font = "Verdana";
  g.title = c.title;
  g.subtitle = c.subtitle;
  g.font_size_factor = c.font_factor;
  g.font_size_class = c.size_class;
  g.subtitle_bold = false;
  g.y_scale = {kScaleFixedBoth, 0, 2};
  const PngPixels png = AxesWritten(g);

  // The band of the title block, measured the way the renderer lays it out.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_t* cr = cairo_create(surface);
  const graph_render::TextSizes ts = graph_render::MakeTextSizes(g, c.width, c.height);
  const double room = c.width - 2 * graph_render::TitleMargin(c.width);
  const std::vector<graph_render::TitleLine> lines = graph_render::LayoutTitleBlock(cr, g, ts, room);
  std::string drawn;
  double band = ts.title * 0.5;
  for (const graph_render::TitleLine& line : lines) {
    graph_render::SelectFont(cr, line.font, line.size, line.bold);
    EXPECT_LE(graph_render::TextWidth(cr, line.text), room + 0.5) << line.text;
    drawn += line.text;
    band += line.advance;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  EXPECT_EQ(WithoutBlanks(drawn), WithoutBlanks(c.title) + WithoutBlanks([&] {
                                    std::string s = c.subtitle;
                                    for (char& ch : s) {
                                      if (ch == '\r' || ch == '\n') ch = ' ';
                                    }
                                    return s;
                                  }()));
  const int edge = 4;
  const int rows = int(band);
  EXPECT_EQ(png.CountNonWhite(0, 0, edge, rows), 0) << "title cut at the left edge";
  EXPECT_EQ(png.CountNonWhite(c.width - edge, 0, c.width, rows), 0) << "title cut at the right edge";
  EXPECT_GT(png.CountNonWhite(edge, 0, c.width - edge, rows), 0) << "the title is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TitlesFit,
    ::testing::Values(
        TitleCase{"GreekRatioSubtitle", true, 600, 600, 1.8, 0, "Λόγος εντάσεων τύρβης ανά διεύθυνση",
                  "Περιοχή Ενδιαφέροντος ως προς Περιοχή Αναφοράς,,\r\n 52345 10λεπτα-δεδομένα, με 7m/s<U<9m/s, σε "
                  "διαστήματα εύρους 6°"},
        TitleCase{"EnglishRatioSubtitle", true, 600, 600, 1.8, 0, "Wind speed ratio per direction",
                  "Target vs Ref. site,\r\n 52345 10min-data, with U > 5m/s, in 6°wide bins"},
        TitleCase{"LongEnglishTitle", false, 600, 600, 1.2, 0,
                  "Anemometer at 40m vs Anemometer at 60m (ratio of the ten-minute means, all directions)",
                  "NNE sector (25.00% of total data) and 6m/s < U < 16m/s"},
        TitleCase{"GreekTitleWithoutBlanks", false, 300, 300, 1.2, 1, "Ταχύτητα-ανέμου-ανά-διεύθυνση-και-ύψος-μέτρησης",
                  ""}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

// ---- Error bars ----

// The annotations of a bar (top, bottom, two end marks) draw a bar from the top to the bottom:
// the picture changes over the bar's whole height, not in a dot or two.
TEST(PlotAnnotations, ErrorBarsAreDrawnAsBars) {
  TempFolder dir;
  XyGraph g;
  g.picture_folder = dir.path();
  g.x_scale = {kScaleFixedBoth, 0, 10};
  g.y_scale = {kScaleFixedBoth, 0, 10};
  g.export_width = 400;
  g.export_height = 400;
  g.export_file = "plain.png";
  const GraphColour bar = ColourFromArgb(255, 0, 102, 102);
  g.Annotation(0) = {5, 8, kAnnotationBarTop, bar, ""};
  g.Annotation(1) = {5, 2, kAnnotationBarBottom, bar, ""};
  g.Annotation(2) = {5, 8, kAnnotationBarEnd, bar, ""};
  g.Annotation(3) = {5, 2, kAnnotationBarEnd, bar, ""};
  const PngPixels plain = AxesWritten(g);
  g.annotations_shown = true;
  g.export_file = "bars.png";
  const PngPixels bars = AxesWritten(g);
  int rows = 0, top = bars.height(), bottom = -1;
  for (int y = 0; y < bars.height(); ++y) {
    bool differs = false;
    for (int x = 0; x < bars.width() && !differs; ++x) differs = bars.At(x, y) != plain.At(x, y);
    if (differs) {
      ++rows;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // The plot is about 300 pixels high for 0 to 10; the bar spans 2 to 8.
  EXPECT_GT(rows, 150);
  EXPECT_EQ(rows, bottom - top + 1) << "one unbroken bar";
  // End marks: wider than the bar at its ends.
  int top_width = 0, middle_width = 0;
  for (int x = 0; x < bars.width(); ++x) {
    top_width += bars.At(x, top + 1) != plain.At(x, top + 1);
    middle_width += bars.At(x, (top + bottom) / 2) != plain.At(x, (top + bottom) / 2);
  }
  EXPECT_GT(top_width, middle_width + 3);
}

// A caption whose point is at the top right corner of the plot (the maximum of the last signal
// of a viewer) is moved into the plot and read whole: as many pixels of its colour as the same
// caption in the middle, and none outside the frame.
TEST(PlotAnnotations, ACaptionAtTheFrameIsDrawnWholeInsideIt) {
  XyGraph g;
  g.x_scale = {kScaleFixedBoth, 0, 10};
  g.y_scale = {kScaleFixedBoth, 0, 10};
  g.export_width = 500;
  g.export_height = 300;
  g.annotations_shown = true;
  const GraphColour colour = ColourFromArgb(255, 0, 200, 0);
  auto caption_pixels = [&](double x, double y, bool* outside) {
    g.Annotation(0) = {x, y, 0, colour, "Reference Site - Wind Speed"};
    const GraphImage image = RenderGraphImage(g);
    int count = 0;
    for (int py = 0; py < image.height; ++py) {
      for (int px = 0; px < image.width; ++px) {
        const std::uint32_t p = image.pixels[std::size_t(py) * std::size_t(image.width) + std::size_t(px)];
        const int r = int((p >> 16) & 0xff), gr = int((p >> 8) & 0xff), b = int(p & 0xff);
        if (!(gr > r + 60 && gr > b + 60)) continue;
        ++count;
        if (px < image.plot_x || px > image.plot_x + image.plot_width || py < image.plot_y ||
            py > image.plot_y + image.plot_height)
          *outside = true;
      }
    }
    return count;
  };
  bool outside = false;
  const int middle = caption_pixels(2, 5, &outside);
  const int corner = caption_pixels(10, 10, &outside);
  EXPECT_GT(middle, 100);
  EXPECT_GT(corner, middle * 9 / 10);
  EXPECT_FALSE(outside);
}

// ---- Points on the limits ----

// A point on an axis limit is inside the plot: its marker is drawn whole, as large as the marker
// of a point in the middle (the frame line over it aside), not cut in half at the frame.
TEST(PlotLimits, MarkersOnTheLimitsAreDrawnWhole) {
  TempFolder dir;
  auto changed = [&](bool polar, float x, float y) {
    XyGraph xy;
    PolarGraph pg;
    GraphModel& g = polar ? static_cast<GraphModel&>(pg) : xy;
    g.picture_folder = dir.path();
    xy.x_scale = {kScaleFixedBoth, 0, 10};
    g.y_scale = {kScaleFixedBoth, 0, 10};
    g.plotting_style = kPlotPoints;
    g.export_width = 800;
    g.export_height = 800;
    g.export_file = "empty.png";
    g.SetPoints(0);
    const PngPixels empty = AxesWritten(g);
    g.SetPoints(1);
    g.SetPoint(0, 0, x, y);
    g.export_file = "point.png";
    return Difference(empty, AxesWritten(g)).count;
  };
  const int middle = changed(false, 5, 5);
  ASSERT_GT(middle, 20);
  for (auto [x, y] : {std::pair{0.0f, 5.0f}, std::pair{10.0f, 5.0f}, std::pair{5.0f, 0.0f}, std::pair{5.0f, 10.0f}}) {
    EXPECT_GT(changed(false, x, y), middle * 3 / 4) << x << ", " << y;
  }
  const int polar_middle = changed(true, 90, 5);
  ASSERT_GT(polar_middle, 20);
  EXPECT_GT(changed(true, 90, 10), polar_middle * 3 / 4) << "on the outer ring";
}

// ---- Colours ----

int Distance(GraphColour a, GraphColour b) {
  const int dr = ColourRed(a) - ColourRed(b), dg = ColourGreen(a) - ColourGreen(b), db = ColourBlue(a) - ColourBlue(b);
  return int(std::sqrt(double(dr * dr + dg * dg + db * db)));
}

// Sixteen subsets (one per sector of the usual sixteen) in sixteen colours that are told apart,
// none lost on the white background; the picture shows all sixteen.
TEST(PlotColours, SixteenCurvesInSixteenDistinctColours) {
  TempFolder dir;
  XyGraph g;
  g.picture_folder = dir.path();
  g.SetSubsets(16);
  g.SetPoints(2);
  for (int s = 0; s < 16; ++s) {
    for (int s2 = 0; s2 < s; ++s2) EXPECT_GE(Distance(g.Colour(s), g.Colour(s2)), 60) << s << " and " << s2;
    EXPECT_GE(Distance(g.Colour(s), ColourFromArgb(255, 255, 255, 255)), 120) << s;
    g.SetPoint(s, 0, 0, float(s));
    g.SetPoint(s, 1, 10, float(s));
  }
  g.plotting_style = kPlotLine;
  g.SetLineStyle(0, kLineThick);
  for (int s = 0; s < 16; ++s) g.SetLineStyle(s, kLineThick);
  g.x_scale = {kScaleFixedBoth, 0, 10};
  g.y_scale = {kScaleFixedBoth, -1, 16};
  g.export_width = 600;
  g.export_height = 600;
  g.export_file = "sixteen.png";
  const PngPixels png = AxesWritten(g);
  std::set<std::uint32_t> seen;
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) seen.insert(png.At(x, y));
  }
  for (int s = 0; s < 16; ++s) {
    const GraphColour c = g.Colour(s);
    const std::uint32_t rgb = (std::uint32_t(ColourRed(c)) << 16) | (std::uint32_t(ColourGreen(c)) << 8) |
                              std::uint32_t(ColourBlue(c));
    EXPECT_TRUE(seen.count(rgb)) << "curve " << s << " not drawn in its own colour";
  }
}

// ---- Date axes ----

struct DateGridCase {
  const char* name;
  double minimum, maximum;
  int max_lines;
  const char* pattern;
  std::vector<double> first_values;  // the first values of the grid
  std::size_t count;
};

double CivilDay(int year, int month, int day) { return double(DaysFromCivil(year, month, day)); }

class DateGrids : public ::testing::TestWithParam<DateGridCase> {};

TEST_P(DateGrids, CalendarStepsWithinTheLimit) {
  const DateGridCase c = GetParam();
  const DateGrid grid = DateAxisGrid(c.minimum, c.maximum, c.max_lines);
  EXPECT_EQ(grid.pattern, c.pattern);
  ASSERT_EQ(grid.values.size(), c.count);
  EXPECT_LE(int(grid.values.size()), c.max_lines);
  for (std::size_t i = 0; i < c.first_values.size(); ++i) EXPECT_NEAR(grid.values[i], c.first_values[i], 1e-6) << i;
  for (double v : grid.values) {
    EXPECT_GE(v, c.minimum - 1e-9);
    EXPECT_LE(v, c.maximum + 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spans, DateGrids,
    ::testing::Values(
        // A year of data from 15 January 2013: first days of months, every second month.
        DateGridCase{"Year", CivilDay(2013, 1, 15), CivilDay(2014, 1, 20), 8, "mm/yyyy",
                     {CivilDay(2013, 3, 1), CivilDay(2013, 5, 1)}, 6},
        DateGridCase{"YearWide", CivilDay(2013, 1, 15), CivilDay(2014, 1, 20), 14, "mm/yyyy",
                     {CivilDay(2013, 2, 1), CivilDay(2013, 3, 1)}, 12},
        DateGridCase{"SixYears", CivilDay(2008, 6, 1), CivilDay(2014, 5, 31), 10, "yyyy",
                     {CivilDay(2009, 1, 1)}, 6},
        DateGridCase{"TwoWeeks", CivilDay(2013, 3, 1) + 0.3, CivilDay(2013, 3, 15), 10, "dd/mm/yyyy",
                     {CivilDay(2013, 3, 2), CivilDay(2013, 3, 4)}, 7},
        DateGridCase{"OneDay", CivilDay(2013, 3, 1), CivilDay(2013, 3, 1) + 1, 6, "dd/mm hh:nn",
                     {CivilDay(2013, 3, 1), CivilDay(2013, 3, 1) + 0.25}, 5}),
    [](const ::testing::TestParamInfo<DateGridCase>& info) { return std::string(info.param.name); });

// Automatic limits of a date axis are whole days around the data, not round numbers of days.
TEST(PlotDates, AutomaticDateLimitsAreWholeDays) {
  XyGraph g;
  g.x_axis_dates = true;
  g.SetPoints(2);
  const double first = DaysFromCivil(2013, 1, 1) + 0.25, last = DaysFromCivil(2013, 12, 31) + 0.75;
  g.SetPoint(0, 0, float(first), 1);
  g.SetPoint(0, 1, float(last), 2);
  g.ComputeAutoScale();
  EXPECT_DOUBLE_EQ(g.x_scale.minimum, double(DaysFromCivil(2013, 1, 1)));
  EXPECT_DOUBLE_EQ(g.x_scale.maximum, double(DaysFromCivil(2014, 1, 1)));
}

}  // namespace
}  // namespace velantis
