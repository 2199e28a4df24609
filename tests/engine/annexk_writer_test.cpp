#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sector_table.h"
#include "support/fixed_columns.h"
#include "writers/annexk_writer.h"

namespace velantis::engine::writers {
namespace {

using velantis::testing::FixedColumns;
using velantis::testing::FixedCount;
using velantis::testing::FixedField;

// A mast with `anemometers` anemometers of which `reference` is the primary one, one record per
// hour from 1 March 2013 on. Each record is made by a function of its index that gives the
// reference speed, the direction and the speeds of the other anemometers.
struct MastRecord {
  float reference = kMissing;
  float direction = kMissing;
  std::vector<float> others;  // by anemometer number, the reference's entry unused
};

class AnnexKMast {
 public:
  AnnexKMast(int anemometers, int reference) : settings(kSettingsSize, 0.0f) {
    config.position[kSpeed] = 1;
    config.position[kDirection] = 2;
    config.quantityCount = 2;
    config.instrumentCount[kSpeed] = anemometers;
    config.instrumentCount[kDirection] = 1;
    config.referenceInstrument[kSpeed] = reference;
    config.referenceInstrument[kDirection] = 1;
    config.maxLevels = anemometers;
    sectors = BuildSectorTable(4);
    for (int k = 1; k <= kSpeedBins; ++k) summary.binEdges[k] = static_cast<float>(k - 1);
    summary.binEdges[kSpeedBins + 1] = 99.0f;
    settings[8] = 1;
    settings[300] = 4;
    settings[301] = 12;
    settings[302] = 1;
    settings[303] = 0;
    settings[304] = 360;
    settings[305] = 3;
  }

  const RunData& Build(int hours, const std::function<MastRecord(int)>& make) {
    const int n = config.instrumentCount[kSpeed];
    const int ref = config.referenceInstrument[kSpeed];
    store.slotCount = 2;
    store.maxLevels = n;
    store.time.clear();
    store.values.assign(static_cast<size_t>(2 * n * hours), kMissing);
    derived = RunDerived{};
    const int32_t start = PackTime(CivilTime{2013, 3, 1, 0, 0, 0});
    for (int i = 0; i < hours; ++i) store.time.push_back(start + 3600 * i);
    for (int i = 0; i < hours; ++i) {
      const MastRecord rec = make(i);
      for (int k = 1; k <= n; ++k) {
        store.Series(1, k)[i] = k == ref ? rec.reference : rec.others.at(static_cast<size_t>(k));
      }
      store.Series(2, 1)[i] = rec.direction;
      derived.speed.push_back(rec.reference);
      derived.direction.push_back(rec.direction);
      derived.sector.push_back(static_cast<uint8_t>(sectors.Find(rec.direction)));
    }
    summary.firstTime = store.time.front();
    summary.lastTime = store.time.back();
    data.config = &config;
    data.store = &store;
    data.derived = &derived;
    data.summary = &summary;
    data.sectors = &sectors;
    data.settings = settings.data();
    return data;
  }

  RunConfig config;
  RecordStore store;
  RunDerived derived;
  RunSummary summary;
  SectorTable sectors;
  std::vector<float> settings;
  RunData data;
};

// Reference speeds cycle through 3.5, 4.5, ..., 12.5 m/s (3.5 and 12.5 lie outside the range).
float CycleSpeed(int i) { return 3.5f + static_cast<float>(i % 10); }

// 10 days: days 1-3 the evaluation, days 8-10 the application. Control anemometer 1 reads
// (Uref - 0.1) / 1.02 in the evaluation period and 0.2 / 1.02 more in the application period;
// in between it reads nonsense. Every fourth record blows from the east with a broken control
// reading, so the north sector prevails.
MastRecord DriftRecord(int i) {
  MastRecord rec;
  rec.reference = CycleSpeed(i);
  rec.others.assign(4, kMissing);
  const int day = i / 24;
  const bool east = i % 4 == 3;
  rec.direction = east ? 90.0f : 10.0f;
  float control = (rec.reference - 0.1f) / 1.02f;
  if (day >= 7) control += 0.2f / 1.02f;
  if (day >= 3 && day < 7) control = 50.0f;
  if (east) control = 0.0f;
  rec.others[1] = control;
  return rec;
}

struct ParsedFile {
  std::vector<std::string> lines;
  size_t next = 0;
  const std::string& Take() { return lines.at(next++); }
};

TEST(AnnexKWriter, KnownLineOfTheEvaluationAndDeviationOfTheApplication) {
  AnnexKMast mast(2, 2);
  const AnnexKComparison c = ComputeAnnexKComparison(mast.Build(240, DriftRecord));

  // The north sector of four (315..45 degrees) prevails.
  EXPECT_FLOAT_EQ(c.directionFrom, 315.0f);
  EXPECT_FLOAT_EQ(c.directionTo, 45.0f);
  EXPECT_DOUBLE_EQ(c.speedMin, 4.0);
  EXPECT_DOUBLE_EQ(c.speedMax, 12.0);
  // 72 evaluation hours, of which 3 in 4 from the north, of which 8 speeds in 10 in the range.
  auto selected = [](int first, int last) {
    long long count = 0;
    for (int i = first; i <= last; ++i) count += (i % 4 != 3 && CycleSpeed(i) > 4 && CycleSpeed(i) < 12) ? 1 : 0;
    return count;
  };
  EXPECT_EQ(c.evaluationCount, selected(0, 71));
  EXPECT_EQ(c.applicationCount, selected(168, 239));
  EXPECT_EQ(c.evaluationStart, mast.store.time.front());
  EXPECT_EQ(c.evaluationEnd, mast.store.time.front() + 3 * 86400);
  EXPECT_EQ(c.applicationStart, mast.store.time.back() - 3 * 86400);
  EXPECT_EQ(c.applicationEnd, mast.store.time.back());

  ASSERT_EQ(c.controls.size(), 1u);
  const AnnexKAnemometer& a = c.controls[0];
  EXPECT_EQ(a.number, 1);
  ASSERT_TRUE(a.fitted);
  EXPECT_NEAR(a.slope, 1.02, 1e-5);
  EXPECT_NEAR(a.offset, 0.1, 1e-5);
  EXPECT_NEAR(a.r2, 1.0, 1e-9);
  // Bins 4-5 .. 11-12, each with the reference speed at its middle.
  ASSERT_EQ(a.evaluation.size(), 8u);
  long long rows = 0;
  for (size_t b = 0; b < 8; ++b) {
    const AnnexKBinRow& row = a.evaluation[b];
    EXPECT_DOUBLE_EQ(row.from, 4.0 + static_cast<double>(b));
    EXPECT_DOUBLE_EQ(row.to, 5.0 + static_cast<double>(b));
    EXPECT_NEAR(row.b, 4.5 + static_cast<double>(b), 1e-5);
    EXPECT_NEAR(row.a, (4.5 + static_cast<double>(b) - 0.1) / 1.02, 1e-5);
    rows += row.count;
  }
  EXPECT_EQ(rows, c.evaluationCount);
  // The corrected control speed reads 0.2 m/s above the reference in every bin: the deviation
  // is 0.2 with no scatter, which is also the root of the summed squares.
  ASSERT_EQ(a.application.size(), 8u);
  for (const AnnexKBinRow& row : a.application) {
    EXPECT_NEAR(row.a, 0.2, 1e-5);
    EXPECT_NEAR(row.b, 0.0, 1e-5);
    EXPECT_NEAR(row.c, 0.2, 1e-5);
  }
}

TEST(AnnexKWriter, ScatterOfTheDeviationsEntersTheUncertainty) {
  // Application deviations alternate +0.1 / +0.3 in every bin: mean 0.2, sample SD over n
  // values, and sqrt(mean^2 + SD^2 / n).
  AnnexKMast mast(2, 1);
  const RunData& run = mast.Build(240, [](int i) {
    MastRecord rec;
    rec.reference = CycleSpeed(i);
    rec.direction = 10.0f;
    rec.others.assign(3, kMissing);
    float control = rec.reference;  // slope 1, offset 0 in the evaluation period
    if (i / 24 >= 7) control += ((i / 10) % 2 == 0) ? 0.1f : 0.3f;
    rec.others[2] = control;
    return rec;
  });
  const AnnexKComparison c = ComputeAnnexKComparison(run);
  ASSERT_EQ(c.controls.size(), 1u);
  EXPECT_EQ(c.controls[0].number, 2);
  const AnnexKBinRow& row = c.controls[0].application.at(2);  // 6-7 m/s
  std::vector<double> deltas;
  for (int i = 0; i < 240; ++i) {
    if (i / 24 >= 7 && run.derived->speed[static_cast<size_t>(i)] == 6.5f) {
      deltas.push_back(((i / 10) % 2 == 0) ? 0.1 : 0.3);
    }
  }
  ASSERT_EQ(row.count, static_cast<long long>(deltas.size()));
  double mean = 0;
  for (double d : deltas) mean += d;
  mean /= static_cast<double>(deltas.size());
  double ss = 0;
  for (double d : deltas) ss += (d - mean) * (d - mean);
  const double sd = std::sqrt(ss / static_cast<double>(deltas.size() - 1));
  EXPECT_NEAR(row.a, mean, 1e-5);
  EXPECT_NEAR(row.b, sd, 1e-5);
  EXPECT_NEAR(row.c, std::sqrt(mean * mean + sd * sd / static_cast<double>(deltas.size())), 1e-5);
}

TEST(AnnexKWriter, FileLayoutReadsBackByColumns) {
  AnnexKMast mast(3, 2);
  const RunData& run = mast.Build(240, [](int i) {
    MastRecord rec = DriftRecord(i);
    rec.others[3] = rec.others[1] * 0.5f + 1.0f;
    return rec;
  });
  ParsedFile f{AnnexKLines(ComputeAnnexKComparison(run))};

  const std::string& header = f.Take();
  EXPECT_DOUBLE_EQ(FixedField(header, 1, 10), 315.0);
  EXPECT_DOUBLE_EQ(FixedField(header, 11, 20), 45.0);
  EXPECT_DOUBLE_EQ(FixedField(header, 21, 30), 4.0);
  EXPECT_DOUBLE_EQ(FixedField(header, 31, 40), 12.0);
  EXPECT_EQ(f.Take(), " 01/03/2013 00:00");
  EXPECT_EQ(f.Take(), " 04/03/2013 00:00");
  EXPECT_GT(FixedCount(f.Take(), 1, 10), 2);
  // Control anemometers 1 and 3, in that order, each with 8 bin lines, a blank and a fit line.
  for (int k : {1, 3}) {
    for (int b = 0; b < 8; ++b) {
      const std::string& line = f.Take();
      EXPECT_DOUBLE_EQ(FixedField(line, 11, 20), 4.0 + b) << k;
      EXPECT_DOUBLE_EQ(FixedField(line, 21, 30), 5.0 + b) << k;
      EXPECT_GT(FixedCount(line, 31, 40), 0);
      EXPECT_NEAR(FixedField(line, 51, 60), 4.5 + b, 1e-3);
    }
    EXPECT_EQ(f.Take(), "");
    const std::string& fit = f.Take();
    EXPECT_EQ(FixedCount(fit, 1, 10), k);
    EXPECT_NEAR(FixedField(fit, 11, 20), k == 1 ? 1.02 : 2.04, 1e-4);
    EXPECT_NEAR(FixedField(fit, 31, 40), 1.0, 1e-5);
  }
  EXPECT_EQ(f.Take(), " 07/03/2013 23:00");
  EXPECT_EQ(f.Take(), " 10/03/2013 23:00");
  EXPECT_GT(FixedCount(f.Take(), 1, 10), 2);
  for (int k : {1, 3}) {
    for (int b = 0; b < 8; ++b) {
      const std::string& line = f.Take();
      EXPECT_DOUBLE_EQ(FixedField(line, 11, 20), 4.0 + b);
      EXPECT_NEAR(FixedField(line, 41, 50), 0.2, 1e-4) << k;
      EXPECT_NEAR(FixedField(line, 61, 70), 0.2, 1e-4) << k;
    }
    EXPECT_EQ(f.Take(), "");
    EXPECT_NE(f.Take().find_first_not_of(' '), std::string::npos);  // the closing line is never blank
  }
  EXPECT_EQ(f.next, f.lines.size());
}

TEST(AnnexKWriter, SettingsChooseDirectionsPeriodsAndSpeeds) {
  struct Case {
    const char* what;
    float automatic, from, to, days, speedMin, speedMax;
    double expectFrom, expectTo, expectMax;
    int32_t evaluationDays;  // evaluation end minus start, in hours
  };
  const Case cases[] = {
      {"manual east range", 0, 60, 120, 3, 4, 12, 60, 120, 12, 72},
      {"data shorter than both periods: halves", 1, 0, 360, 30, 4, 12, 315, 45, 12, 119},
      {"speed range 5 to 8", 1, 0, 360, 3, 5, 8, 315, 45, 8, 72},
      {"reversed speed range falls back to 4 to 12", 1, 0, 360, 3, 9, 6, 315, 45, 12, 72},
  };
  for (const Case& k : cases) {
    AnnexKMast mast(2, 2);
    mast.settings[302] = k.automatic;
    mast.settings[303] = k.from;
    mast.settings[304] = k.to;
    mast.settings[305] = k.days;
    mast.settings[300] = k.speedMin;
    mast.settings[301] = k.speedMax;
    const AnnexKComparison c = ComputeAnnexKComparison(mast.Build(240, DriftRecord));
    EXPECT_DOUBLE_EQ(c.directionFrom, k.expectFrom) << k.what;
    EXPECT_DOUBLE_EQ(c.directionTo, k.expectTo) << k.what;
    EXPECT_DOUBLE_EQ(c.speedMax, k.expectMax) << k.what;
    EXPECT_EQ((c.evaluationEnd - c.evaluationStart) / 3600, k.evaluationDays) << k.what;
    EXPECT_LE(c.evaluationEnd, c.applicationStart) << k.what;
  }
  // The manual east range holds only the broken readings (control 0): the fit fails and the
  // application part stays empty.
  AnnexKMast east(2, 2);
  east.settings[302] = 0;
  east.settings[303] = 60;
  east.settings[304] = 120;
  const AnnexKComparison c = ComputeAnnexKComparison(east.Build(240, DriftRecord));
  ASSERT_EQ(c.controls.size(), 1u);
  EXPECT_FALSE(c.controls[0].fitted);
  EXPECT_TRUE(c.controls[0].application.empty());
  EXPECT_FALSE(c.controls[0].evaluation.empty());
}

TEST(AnnexKWriter, WrittenOnlyWithTwoAnemometers) {
  AnnexKMast one(1, 1);
  EXPECT_FALSE(HasAnnexKComparison(one.Build(24, [](int i) {
    MastRecord rec;
    rec.reference = CycleSpeed(i);
    rec.direction = 10;
    rec.others.assign(2, kMissing);
    return rec;
  })));
  AnnexKMast two(2, 1);
  EXPECT_TRUE(HasAnnexKComparison(two.Build(24, DriftRecord)));
}

}  // namespace
}  // namespace velantis::engine::writers
