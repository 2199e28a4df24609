// The vertical profile pictures (developer mode): speed profiles per sector and speed bin, the
// mast-profile prompt with its copy and overlay, and the veer pictures.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "graphs/graphsb_methods.h"
#include "graphsb_form_fixture.h"
#include "host/text/vb_text.h"

namespace velantis {
namespace {

using testing::GraphsbForm;
using testing::TempFolder;
using Names = std::vector<std::string>;


// The caller picks the format because the columns of the file differ in width and decimals; the
// default is eight characters with two decimals.
std::string F(double v, const char* format = "%8.2f") {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// The defaults describe a file that is drawn in full: six records per bin are just the one hour of
// ten-minute data required. A test changes one or two fields to reach its case. A thin_bin of 0
// matches no bin, since bins count from 1.
struct ProfileSpec {
  std::vector<float> heights{10, 30, 50};
  int sectors = 4;
  int bins = 26;
  float width = 1;
  int count = 6;              // records of every bin (direction block too)
  int thin_bin = 0;           // a bin (1-based) whose count is count - 1
  float direction_top = 10;   // direction at the last height
  float direction_bottom = 350;  // direction at height 1 (the reference vane's row)
};

// VertProf.txt: speed of height h in bin b = b + h / 10; directions 350 at height 1, 0 in the
// middle, direction_top at the top.
std::string ProfileText(const ProfileSpec& p) {
  const int L = static_cast<int>(p.heights.size());
  std::string out = std::string("profiles") + kCrLf + "second line" + kCrLf;
  out += F(L, "%8.0f") + F(p.sectors, "%8.0f") + F(p.bins, "%8.0f") + F(p.width, "%8.3f") + kCrLf;
  // Lines ahead of each block, 2 L + 9 of them, so 15 for three heights. The number depends on the
  // heights, and a reader that skips a fixed number would lose its place in the five-height file.
  auto skip = [&] {
    for (int i = 0; i < 2 * L + 9; ++i) out += std::string("skipped") + kCrLf;
  };
  // Speeds and directions share one layout, so the same code writes both blocks; the flag just
  // picks the value in the cells.
  auto block = [&](bool speeds) {
    for (int s = 1; s <= p.sectors; ++s) {
      // The sector's share of the data is a fraction after 19 blanks. Sector 4 gets 0.4936, which
      // the subtitle shows as 49.36 %.
      out += std::string(19, ' ') + F(0.1234 * s, "%12.6f") + kCrLf;
      // The word is padded to eight characters, the width of the height that starts the rows
      // below, so the counts stand over their bins.
      std::string counts = "   count";
      for (int b = 1; b <= p.bins; ++b) counts += F(b == p.thin_bin ? p.count - 1 : p.count, "%8.0f");
      out += counts + kCrLf;
      for (int h = 1; h <= L; ++h) {
        std::string line = F(p.heights[static_cast<size_t>(h - 1)]);
        for (int b = 1; b <= p.bins; ++b) {
          const double dir = h == 1 ? p.direction_bottom : (h == L ? p.direction_top : 0);
          // A speed tells its bin and height: bin 6 at the third height is 6.3. A direction is the
          // same in the whole row.
          line += F(speeds ? b + h / 10.0 : dir, "%8.3f");
        }
        out += line + kCrLf;
      }
    }
  };
  skip();
  block(true);
  skip();
  block(false);
  return out;
}

// Veer pictures need as many vanes as anemometers, so the two counts decide what a test gets. With
// vane 1 as the reference, the directions are taken relative to the first height's row.
void SetCounts(GraphsbForm& t, int anemometers, int vanes) {
  t.run.InstrumentCount[kWindSpeed] = anemometers;
  t.run.InstrumentCount[kWindDirection] = vanes;
  t.run.ReferenceInstrument[kWindDirection] = 1;
}

TEST(GraphsbVerticalProfile, ProfilesAndVeerPerSector) {
  GraphsbForm t;
  SetCounts(t, 3, 3);
  t.run.EraseIntermediateFlag = true;
  ProfileSpec spec;
  spec.thin_bin = 7;
  t.dir.WriteFile("VertProf.txt", ProfileText(spec));
  PE_VerticalProfile(t.form());
  // Per sector there is one speed picture, uh, and one veer picture, dh.
  EXPECT_EQ(t.Pictures(), (Names{"dh1.png", "dh2.png", "dh3.png", "dh4.png", "uh1.png", "uh2.png", "uh3.png", "uh4.png"}));
  for (const auto& name : t.Pictures()) EXPECT_EQ(t.PictureSize(name), (std::pair<int, int>{800, 500})) << name;
  EXPECT_FALSE(t.Exists("VertProf.txt"));

  // The control holds the veer picture of sector 4.
  const XyGraph& g = t.form().Pesgo1;
  EXPECT_EQ(g.Subsets(), 26);
  EXPECT_EQ(g.Points(), 3);
  EXPECT_TRUE(g.IsMissing(2, 0));  // bins 1 to 3 are not drawn
  // Bin 10: 350 against the reference's 350 is 0; 0 is +10; 10 is +20 (so x = 10 + 20 / 4).
  EXPECT_EQ(g.X(9, 0), 10.0f);
  // Four degrees of veer take the width of 1 m/s on the axis, so +10° moves the point from 10 to
  // 12.5.
  EXPECT_EQ(g.X(9, 1), 12.5f);
  EXPECT_EQ(g.X(9, 2), 15.0f);
  EXPECT_EQ(g.Y(9, 2), 50.0f);
  EXPECT_TRUE(g.IsMissing(6, 0));  // bin 7 has one record fewer than an hour of data
  EXPECT_EQ(g.subtitle, " W  sector ( 49.36 % of total data )");
  EXPECT_EQ(g.x_caption, "Wind Speed [m/s]  (also 4°/tick)");
  EXPECT_TRUE(g.annotations_shown);
  // The test stops here if there are fewer than seven entries, because the lines below index into
  // the list.
  ASSERT_GE(g.annotations.size(), 7u);
  EXPECT_EQ(g.annotations[0].text, "-4°");
  EXPECT_EQ(g.annotations[1].text, "0°");
  EXPECT_EQ(g.annotations[3].text, "+8°");
  EXPECT_EQ(g.annotations[6].x, 19);
  // Point labels of heights 1 and 3 (the reference is height 1) for bins 4 to 26.
  EXPECT_EQ(g.annotations.size(), 7u + 2 * 23);
  // After the seven scale labels come two labels per bin from bin 4 on. Bin 10 is the seventh of
  // these, hence 2 x 6, and the 1 picks height 3. Bin 7 keeps its two places although its points
  // are missing.
  EXPECT_EQ(g.annotations[7 + 2 * 6 + 1].text, "20°");
}

TEST(GraphsbVerticalProfile, VeerAcrossNorthTakesTheShortWay) {
  GraphsbForm t;
  SetCounts(t, 3, 3);
  ProfileSpec spec;
  spec.direction_bottom = 10;
  spec.direction_top = 350;  // 350 against the reference's 10: -20, not 340
  t.dir.WriteFile("VertProf.txt", ProfileText(spec));
  PE_VerticalProfile(t.form());
  const XyGraph& g = t.form().Pesgo1;
  // The veer of -20° moves the point 20 / 4 = 5 to the left of the bin's 10 m/s.
  EXPECT_EQ(g.X(9, 2), 10.0f - 5.0f);
  EXPECT_EQ(g.annotations[7 + 2 * 6 + 1].text, "-20°");
}

TEST(GraphsbVerticalProfile, GreekTexts) {
  GraphsbForm t;
  SetCounts(t, 2, 2);
  t.run.GreekResults = true;
  t.dir.WriteFile("VertProf.txt", ProfileText(ProfileSpec{}));
  PE_VerticalProfile(t.form());
  const XyGraph& g = t.form().Pesgo1;
  EXPECT_EQ(g.title, "Καθ'ύψος μεταβολή της διεύθυνσης (Veer) ανά ταχύτητα");
  // The sector name comes from the run's Greek labels, and the share is the same 49.36 % as in
  // English.
  EXPECT_EQ(g.subtitle, "Διεύθυνση:  Δ  ( 49.36% του συνόλου των δεδομένων )");
  EXPECT_EQ(g.x_caption, "Ταχύτητα ανέμου [m/s]  (αλλά και 4°/tick)");
}

TEST(GraphsbVerticalProfile, ABinWithFewerRecordsThanAnHourIsMissing) {
  GraphsbForm t;
  SetCounts(t, 3, 1);  // vane count differs: no veer pictures, direction block not read
  ProfileSpec spec;
  spec.thin_bin = 5;
  t.dir.WriteFile("VertProf.txt", ProfileText(spec));
  PE_VerticalProfile(t.form());
  EXPECT_EQ(t.Pictures(), (Names{"uh1.png", "uh2.png", "uh3.png", "uh4.png"}));
  const XyGraph& g = t.form().Pesgo1;
  // Bin 5 is subset 4. Its count is 5, one short of the six records in an hour.
  EXPECT_TRUE(g.IsMissing(4, 0));
  EXPECT_FALSE(g.IsMissing(5, 0));  // a count equal to the minimum is drawn
  EXPECT_NEAR(g.X(5, 2), 6.3f, 1e-5);
  EXPECT_EQ(g.Y(5, 2), 50.0f);
  // No veer pictures follow, so the control still holds the speed profiles of the last sector.
  EXPECT_EQ(g.title, "Average binned vertical profiles");
  EXPECT_TRUE(t.Exists("VertProf.txt"));
}

TEST(GraphsbVerticalProfile, NoSubtitleWhenTheFileHasAnotherSectorCount) {
  GraphsbForm t;
  SetCounts(t, 2, 1);
  ProfileSpec spec;
  // The run has four sector labels, so eight sectors in the file cannot be named. The pictures are
  // drawn nevertheless, one per sector of the file.
  spec.sectors = 8;
  t.dir.WriteFile("VertProf.txt", ProfileText(spec));
  PE_VerticalProfile(t.form());
  EXPECT_EQ(t.Pictures().size(), 8u);
  EXPECT_EQ(t.form().Pesgo1.subtitle, "");
}

TEST(GraphsbVerticalProfile, NothingWithoutTheFileOrWithOneAnemometer) {
  GraphsbForm t;
  SetCounts(t, 2, 2);
  PE_VerticalProfile(t.form());  // no file, no prompt
  EXPECT_TRUE(t.Pictures().empty());

  SetCounts(t, 1, 1);
  t.run.EraseIntermediateFlag = true;
  // The setting would bring up the prompt, but no answer is scripted: with one anemometer the
  // method has to leave before it asks, and before it erases the file.
  t.settings.Write("ImportExportMastUprofile", 1);
  t.dir.WriteFile("VertProf.txt", ProfileText(ProfileSpec{}));
  PE_VerticalProfile(t.form());
  EXPECT_TRUE(t.Pictures().empty());
  EXPECT_TRUE(t.Exists("VertProf.txt"));
}

const char* kPrompt =
    "Enter the requested action:\r\n\r\n1:  Create a file with the Mast's vertical profile\r\n"
    "2:  Read a file with an vertical profile\r\n\r\n0:  Continue without any modifications";

TEST(GraphsbVerticalProfile, AnswerOneCopiesTheProfileFile) {
  GraphsbForm t;
  SetCounts(t, 3, 3);
  t.run.EraseIntermediateFlag = true;
  // The setting is stored as text here and as a number in other tests; both must lead to the
  // prompt.
  t.settings.Write("ImportExportMastUprofile", "1");
  const std::string text = ProfileText(ProfileSpec{});
  t.dir.WriteFile("VertProf.txt", text);
  // The answers are scripted in the order of the dialogs: first the action, then the file name.
  t.ui.ExpectInput("Velantis", kPrompt, "1");
  t.ui.ExpectInput("Velantis", "File to create:", "MastVertProfile.txt");
  PE_VerticalProfile(t.form());
  // The copy must be identical to the run's own file, and it has to be made before that file is
  // erased at the end.
  EXPECT_EQ(TempFolder::ReadFile(t.dir / "MastVertProfile.txt"), text);
  EXPECT_FALSE(t.Exists("VertProf.txt"));
  EXPECT_EQ(t.ui.shown()[0].input.default_text, "0");
  EXPECT_EQ(t.ui.shown()[1].input.default_text, "MastVertProfile.txt");
  EXPECT_TRUE(t.Exists("uh4.png"));
}

TEST(GraphsbVerticalProfile, AnswerTwoOverlaysAMastProfileWithMoreHeights) {
  GraphsbForm t;
  // With one vane there are no veer pictures, which leaves the speed profiles with their overlay
  // in the control.
  SetCounts(t, 3, 1);
  t.settings.Write("ImportExportMastUprofile", 1);
  t.dir.WriteFile("VertProf.txt", ProfileText(ProfileSpec{}));
  ProfileSpec mast;
  // Five heights against the run's three. Sectors, bins and bin width remain equal, as the overlay
  // requires.
  mast.heights = {10, 20, 30, 40, 60};
  t.dir.WriteFile("mast.txt", ProfileText(mast));
  t.ui.ExpectInput("Velantis", kPrompt, "2");
  t.ui.ExpectInput("Velantis", "File to read:", "mast.txt");
  PE_VerticalProfile(t.form());
  const XyGraph& g = t.form().Pesgo1;
  // The 26 bins of the run come first and the 26 of the mast follow, so bin b of the mast is
  // subset 25 + b. The larger number of heights sets the points of both groups.
  EXPECT_EQ(g.Subsets(), 52);
  EXPECT_EQ(g.Points(), 5);
  EXPECT_TRUE(g.IsMissing(0, 3));  // the run's profiles fill points 0 to 2
  EXPECT_EQ(g.Y(26, 4), 60.0f);    // the overlay's fifth height
  // Point style and colour set the overlay apart from the run's own profiles.
  EXPECT_EQ(g.PointStyleOf(26), 2);
  EXPECT_EQ(ColourBlue(g.Colour(26)), 204);
  EXPECT_TRUE(t.Exists("mast.txt"));
}

// `second` is the reply to the question for a file name; without a value that question must not
// come up.
struct PromptCase {
  std::string answer;
  std::optional<std::string> second;
  int mast_bins;  // the speed bins of the mast file offered (the run's own: 26)
  std::string message;
  MsgIcon icon;
};

TEST(GraphsbVerticalProfile, AnswersWithoutAnOverlayTellWhy) {
  // The rows go through a refusal, two invalid answers, a file that does not exist and a file
  // whose bins do not match. The icon differs with the reason: none for 0, critical for the
  // missing file and information for the rest.
  const PromptCase cases[] = {
      {"0", std::nullopt, 26, "Continuing with the existing vertical profiles...", MsgIcon::None},
      {"x", std::nullopt, 26, "Wrong answer !\r\n\r\nContinuing with the existing vertical profiles...", MsgIcon::Information},
      {"", std::nullopt, 26, "Wrong answer !\r\n\r\nContinuing with the existing vertical profiles...", MsgIcon::Information},
      {"2", "none.txt", 26, "File: none.txt does NOT exist !\r\n\r\nContinuing with the existing vertical profiles...",
       MsgIcon::Critical},
      {"2", "mast.txt", 20,
       "The number of Dir.sectors or the Wind Speed bins & widths are NOT the same !\r\n\r\n"
       "Continuing with the existing vertical profiles...",
       MsgIcon::Information},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE("answer '" + c.answer + "'");
    GraphsbForm t;
    SetCounts(t, 3, 1);
    t.settings.Write("ImportExportMastUprofile", 1);
    t.dir.WriteFile("VertProf.txt", ProfileText(ProfileSpec{}));
    ProfileSpec mast;
    mast.bins = c.mast_bins;
    // The mast file is written for every row, but just the last one names it, so its 20 bins
    // matter there alone.
    t.dir.WriteFile("mast.txt", ProfileText(mast));
    t.ui.ExpectInput("Velantis", kPrompt, c.answer);
    if (c.second) t.ui.ExpectInput("Velantis", "File to read:", *c.second);
    t.ui.ExpectMessage("Velantis", c.message);
    PE_VerticalProfile(t.form());
    const auto messages = t.ui.messages();
    // The count is asserted first, since the next line reads the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, c.icon);
    // 26 subsets are the run's own bins, so the drawing went on without the mast's.
    EXPECT_EQ(t.form().Pesgo1.Subsets(), 26);  // no overlay
  }
}

TEST(GraphsbVerticalProfile, NoPromptUnlessTheSettingIsOne) {
  GraphsbForm t;
  SetCounts(t, 2, 1);
  // Any value other than 1 should count as off; 2 checks that the setting is compared with 1 and
  // not just tested for being non-zero.
  t.settings.Write("ImportExportMastUprofile", 2);
  t.dir.WriteFile("VertProf.txt", ProfileText(ProfileSpec{}));
  PE_VerticalProfile(t.form());  // the scripted Ui fails the test on any dialog
  EXPECT_TRUE(t.Exists("uh1.png"));
}

}  // namespace
}  // namespace velantis
