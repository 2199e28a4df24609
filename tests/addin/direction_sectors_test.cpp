/*
 * Checks the tables that divide the compass into n equal sectors, with sector 1 centred on north.
 * MakeSectorTable supplies limits, centres and names counted from 1, and FindDirectionSector
 * searches those limits to place a direction. BuildDirectionSectors fills arrays owned by the
 * caller, here counted from 0.
 */
#include "addin/direction_sectors.h"

#include <gtest/gtest.h>

namespace velantis {
namespace {

// Drops element 0, which is no sector in the 1-based table, so that the result lines up with the
// expected lists.
std::vector<std::string> Names(const SectorTable& t, bool greek = false) {
  const auto& names = greek ? t.NamesGreek : t.NamesEnglish;
  return std::vector<std::string>(names.begin() + 1, names.end());
}

TEST(DirectionSectors, SixteenSectors) {
  const SectorTable t = MakeSectorTable(16);
  // A sector is 360 / 16 = 22.5 degrees wide, so sector 1 starts half a width before north: 360 -
  // 11.25 = 348.75. Limits has n + 1 entries in use, and entry 17 repeats the first to close the
  // circle.
  EXPECT_FLOAT_EQ(t.Limits[1], 348.75f);
  EXPECT_FLOAT_EQ(t.Limits[2], 11.25f);
  EXPECT_FLOAT_EQ(t.Limits[3], 33.75f);
  EXPECT_FLOAT_EQ(t.Limits[16], 326.25f);
  EXPECT_FLOAT_EQ(t.Limits[17], 348.75f);
  EXPECT_FLOAT_EQ(t.Centres[2], 22.5f);
  EXPECT_FLOAT_EQ(t.Centres[16], 337.5f);
  EXPECT_EQ(Names(t), (std::vector<std::string>{" N ", "NNE", " NE", "ENE", " E ", "ESE", " SE",
                                                "SSE", " S ", "SSW", " SW", "WSW", " W ", "WNW",
                                                " NW", "NNW"}));
  EXPECT_EQ(Names(t, true),
            (std::vector<std::string>{" Β ", "ΒΒΑ", " ΒΑ", "ΑΒΑ", " Α ", "ΑΝΑ", " ΝΑ", "ΝΝΑ",
                                      " Ν ", "ΝΝΔ", " ΝΔ", "ΔΝΔ", " Δ ", "ΔΒΔ", " ΒΔ", "ΒΒΔ"}));
  // The Greek letters, not the Latin ones that look alike: " Β " is blank, U+0392, blank.
  EXPECT_EQ(t.NamesGreek[1], std::string(" \xCE\x92 "));
  EXPECT_EQ(t.NamesGreek[5], std::string(" \xCE\x91 "));
  EXPECT_EQ(t.NamesGreek[9], std::string(" \xCE\x9D "));
  EXPECT_EQ(t.NamesGreek[13], std::string(" \xCE\x94 "));
}

TEST(DirectionSectors, NamesForOtherCounts) {
  struct Case {
    int n;
    std::vector<std::string> names;
  };
  // Three blanks mark a sector without a name. Names depend on the count as well as the angle: 30
  // degrees is NNE with 12 or 36 sectors but blank with 24.
  const std::string _ = "   ";
  const Case cases[] = {
      {4, {" N ", " E ", " S ", " W "}},
      {8, {" N ", " NE", " E ", " SE", " S ", " SW", " W ", " NW"}},
      {12, {" N ", "NNE", "ENE", " E ", "ESE", "SSE", " S ", "SSW", "WSW", " W ", "WNW", "NNW"}},
      {24, {" N ", _, _, " NE", _, _, " E ", _, _, " SE", _, _, " S ", _, _, " SW", _, _, " W ", _,
            _, " NW", _, _}},
      {1, {" N "}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(MakeSectorTable(c.n)), c.names) << c.n;

  const SectorTable t36 = MakeSectorTable(36);
  int named = 0;
  for (int i = 1; i <= 36; ++i) named += t36.NamesEnglish[static_cast<size_t>(i)] != "   ";
  EXPECT_EQ(named, 12);
  EXPECT_EQ(t36.NamesEnglish[4], "NNE");  // 30 degrees

  const SectorTable t64 = MakeSectorTable(64);
  int named64 = 0;
  for (int i = 1; i <= 64; ++i) {
    const bool has = t64.NamesEnglish[static_cast<size_t>(i)] != "   ";
    named64 += has;
    // Sectors are 5.625 degrees wide here, so every fourth centre falls on a multiple of 22.5 and
    // bears one of the 16 names.
    EXPECT_EQ(has, (i - 1) % 4 == 0) << i;
  }
  EXPECT_EQ(named64, 16);
  EXPECT_FLOAT_EQ(t64.Limits[1], 357.1875f);
}

TEST(DirectionSectors, FindInFourSectors) {
  const SectorTable t = MakeSectorTable(4);
  struct Case {
    double direction;
    int sector;
  };
  // A limit belongs to the sector it opens: 44.9 is still in 1, 45 is in 2. Sector 1 runs through
  // north from 315 to 45, which also takes in -5 and 360.
  const Case cases[] = {{315, 1}, {44.9, 1}, {45, 2}, {135, 3}, {359.99, 1}, {-5, 1}, {360, 1},
                        {225, 4}, {224.99, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(FindDirectionSector(c.direction, 4, t.Limits), c.sector) << c.direction;
  }
  const SectorTable one = MakeSectorTable(1);
  // One sector is 360 degrees wide, so both limits meet at 180 and no interval is left to compare
  // with; each direction must still give 1.
  EXPECT_FLOAT_EQ(one.Limits[1], 180.0f);
  EXPECT_FLOAT_EQ(one.Limits[2], 180.0f);
  for (double v : {0.0, 90.0, 179.9, 180.0, 270.0}) EXPECT_EQ(FindDirectionSector(v, 1, one.Limits), 1);
}

TEST(DirectionSectors, ZeroBasedAndUnusableRequests) {
  // Eight sectors need nine limits but eight centres and names. The -1 fill shows later whether a
  // refused call wrote anything.
  std::vector<float> limits(9, -1.0f), centres(8, -1.0f);
  std::vector<std::string> en(8), gr(8);
  ASSERT_TRUE(BuildDirectionSectors(8, limits, centres, en, gr, 0));
  EXPECT_FLOAT_EQ(limits[0], 337.5f);
  EXPECT_FLOAT_EQ(limits[8], 337.5f);
  EXPECT_FLOAT_EQ(centres[7], 315.0f);
  EXPECT_EQ(en[7], " NW");

  std::vector<float> small(5, -1.0f);
  EXPECT_FALSE(BuildDirectionSectors(8, small, centres, en, gr, 0));
  EXPECT_FLOAT_EQ(small[0], -1.0f);
  EXPECT_FALSE(BuildDirectionSectors(0, limits, centres, en, gr, 0));
  EXPECT_EQ(MakeSectorTable(0).Count, 0);
}

}  // namespace
}  // namespace velantis
