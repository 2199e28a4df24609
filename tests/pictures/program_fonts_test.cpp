// The pictures are drawn with the program's own fonts: the same pixels whatever fonts the
// machine has installed or prefers, and every face with the Greek glyphs.

#include <gtest/gtest.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "pictures/graph_model.h"
#include "pictures/graph_renderer.h"
#include "pictures/program_fonts.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

using graph_render::ProgramFontFaceFor;
using graph_render::ProgramFontFile;

struct FontCase {
  const char* family;  // as a picture names it
  bool bold;
  const char* file;    // the file drawn with
};

class ProgramFonts : public ::testing::TestWithParam<FontCase> {};

// Each family a picture names is drawn from its metric-compatible file, which has the Greek
// letters (no glyph of a Greek text falls back to the missing-glyph box).
TEST_P(ProgramFonts, EachFamilyComesFromItsOwnFileWithGreekLetters) {
  const FontCase& c = GetParam();
  const auto file = ProgramFontFile(c.family, c.bold);
  ASSERT_FALSE(file.empty()) << c.file << " is not installed (scripts/install-deps.sh installs it)";
  EXPECT_EQ(file.filename().string(), c.file);
  cairo_font_face_t* face = ProgramFontFaceFor(c.family, c.bold);
  ASSERT_NE(face, nullptr);
  cairo_matrix_t size, identity;
  cairo_matrix_init_scale(&size, 12, 12);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
  const std::string greek = "Ταχύτητα ανέμου ΒΑ Ω";
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  ASSERT_EQ(cairo_scaled_font_text_to_glyphs(font, 0, 0, greek.c_str(), int(greek.size()), &glyphs, &count, nullptr,
                                             nullptr, nullptr),
            CAIRO_STATUS_SUCCESS);
  int missing = 0;
  for (int i = 0; i < count; ++i) missing += glyphs[i].index == 0;
  EXPECT_EQ(count, 20);
  EXPECT_EQ(missing, 0) << c.family;
  cairo_glyph_free(glyphs);
  cairo_scaled_font_destroy(font);
  cairo_font_options_destroy(options);
}

INSTANTIATE_TEST_SUITE_P(Families, ProgramFonts,
                         ::testing::Values(FontCase{"Arial", false, "LiberationSans-Regular.ttf"},
                                           FontCase{"Arial", true, "LiberationSans-Bold.ttf"},
                                           FontCase{"Arial Narrow", false, "LiberationSansNarrow-Regular.ttf"},
                                           FontCase{"Arial Narrow", true, "LiberationSansNarrow-Bold.ttf"},
                                           FontCase{"Verdana", false, "DejaVuSans.ttf"},
                                           FontCase{"Verdana", true, "DejaVuSans-Bold.ttf"},
                                           FontCase{"", false, "DejaVuSans.ttf"}));

// A picture with every family, bold and plain, English and Greek.
std::vector<GraphImage> Pictures() {
  std::vector<GraphImage> out;
  for (const char* family : {"Arial", "Arial Narrow", "Verdana"}) {
    XyGraph g;
    g.x_scale = {kScaleFixedBoth, 0, 10};
    g.y_scale = {kScaleFixedBoth, 0, 10};
    g.export_width = 420;
    g.export_height = 300;
    g.title_font = family;
    g.label_font = family;
    g.title = std::string("Wind speed ") + family;
    g.subtitle = "Ταχύτητα ανέμου (m/s) - Μάστος Μ5";
    g.SetPoints(2);
    g.SetPoint(0, 0, 1, 2);
    g.SetPoint(0, 1, 9, 8);
    g.SetLegend(0, "Κατεύθυνση NNE");
    out.push_back(RenderGraphImage(g));
  }
  return out;
}

// Cairo keeps the fonts it matched: they are dropped, so that the next picture looks its fonts
// up afresh, as a new process on another machine would.
void ForgetMatchedFonts() {
  graph_render::ReleaseProgramFonts();
  cairo_debug_reset_static_data();
}

// The machine's font configuration made current for a while, as another machine's would be.
class MachineFonts {
 public:
  explicit MachineFonts(FcConfig* config) : saved_(FcConfigReference(nullptr)) {
    FcConfigSetCurrent(config);
    ForgetMatchedFonts();
  }
  ~MachineFonts() {
    FcConfigSetCurrent(saved_);
    FcConfigDestroy(saved_);
    ForgetMatchedFonts();
  }
  MachineFonts(const MachineFonts&) = delete;
  MachineFonts& operator=(const MachineFonts&) = delete;

 private:
  FcConfig* saved_;
};

// Another machine: DejaVu Serif claims to be every family the pictures name (as the URW fonts
// claim "Arial" where they are installed).
FcConfig* DecoyConfig() {
  static const testing::TempFolder cache;
  FcConfig* config = FcConfigCreate();
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
                    "<dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>" + cache.path().string() + "</cachedir>";
  for (const char* family :
       {"Arial", "Arial Narrow", "Verdana", "Liberation Sans", "Liberation Sans Narrow", "DejaVu Sans", "sans-serif"}) {
    xml += std::string("<match target=\"pattern\"><test name=\"family\"><string>") + family +
           "</string></test><edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>DejaVu Serif</string>"
           "</edit></match>";
  }
  xml += "</fontconfig>";
  EXPECT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue));
  EXPECT_TRUE(FcConfigBuildFonts(config));
  return config;
}

struct MachineCase {
  const char* name;
  FcConfig* (*config)();
};

class PicturesOnAnyMachine : public ::testing::TestWithParam<MachineCase> {};

TEST_P(PicturesOnAnyMachine, AreThePixelsOfThePicturesOnThisOne) {
  ASSERT_FALSE(ProgramFontFile("Arial", false).empty()) << "fonts-liberation is not installed";
  ForgetMatchedFonts();
  const std::vector<GraphImage> here = Pictures();
  std::vector<GraphImage> there;
  {
    FcConfig* config = GetParam().config();
    MachineFonts other(config);
    FcConfigDestroy(config);  // the current configuration holds its own reference
    there = Pictures();
  }
  ASSERT_EQ(there.size(), here.size());
  for (std::size_t i = 0; i < here.size(); ++i) {
    ASSERT_EQ(there[i].width, here[i].width);
    ASSERT_EQ(there[i].height, here[i].height);
    std::size_t differ = 0;
    for (std::size_t p = 0; p < here[i].pixels.size(); ++p) differ += here[i].pixels[p] != there[i].pixels[p];
    EXPECT_EQ(differ, 0u) << "picture " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Machines, PicturesOnAnyMachine,
                         ::testing::Values(MachineCase{"DecoyFamilies", &DecoyConfig},
                                           MachineCase{"NoFontsAtAll", [] { return FcConfigCreate(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velantis
