/*
 * Builds a year of made-up 10-minute wind records as fixed-width text for a met mast and a second
 * site. ForEachStep walks the calendar, carries the weather state from step to step and hands each
 * step to a callback, which adds instrument noise and faults and appends a line. The weather has a
 * random stream of its own, so equal options give both sites the same weather, which is what
 * correlates them. GenerateMastSeries cuts its columns out of the finished mast text, and
 * WriteSampleData puts the two main texts on disk.
 */
#include "workbook/sample_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string_view>
#include <vector>

#include "velantis2_number_format.h"

namespace velantis {

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    // Unsigned wrap-around is intended here, and a seed of 0 works like any other.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits fill a double's precision. The added half keeps the result above 0, so the
  // logarithm in Normal stays finite.
  double Uniform() { return (static_cast<double>(Next() >> 11) + 0.5) * (1.0 / 9007199254740992.0); }
  // Box-Muller transform: each call uses exactly two uniform draws and drops the sine twin. Adding
  // or removing a call shifts all later values of that stream.
  double Normal() {
    const double u1 = Uniform();
    const double u2 = Uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
  }

 private:
  uint64_t state_;
};

// AppendValue compares with this exactly, so pass the constant itself and not a computed value.
constexpr double kMissing = -999.0;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// The month runs from 1 to 12; there is no range check.
int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

double NormalCdf(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }

// One 10-minute step of the shared weather of both sites.
struct Weather {
  double latentSpeed = 0;  // AR(1) Gaussian driving the speed percentile
  double directionOffset = 0;
  double pressureAnomaly = 0;
  double temperatureAnomaly = 0;
};

struct Step {
  int year, month, day, hour, minute, dayOfYear;
  double u80;       // speed at 80 m
  double alpha;     // shear exponent
  double direction; // 78 m
  double temperature, pressure, humidity;
};

// Walks the year and calls f for every 10-minute step.
template <typename F>
void ForEachStep(const SampleDataOptions& o, F&& f) {
  Random rnd(o.seed);                      // shared weather of both sites
  // Callbacks draw from this second stream, so they may use any number of values, or return early,
  // without changing the weather of later steps.
  Random noise(o.seed * 6364136223846793005ull + 1442695040888963407ull);  // per-file noise
  Weather w;
  const double phi = 0.985;  // step-to-step correlation of the latent speed
  int doy = 0;
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= DaysInMonth(o.year, m); ++d) {
      ++doy;
      for (int h = 0; h < 24; ++h) {
        for (int mi = 0; mi < 60; mi += 10) {
          // The root factor holds the long-run variance at 1 (phi² + 1 - phi²). NormalCdf relies
          // on that to give evenly spread percentiles; changing only one of the two factors would
          // distort the speed distribution.
          w.latentSpeed = phi * w.latentSpeed + std::sqrt(1 - phi * phi) * rnd.Normal();
          // The pull of 0.995 back towards 0 limits the wander to a standard deviation of about 40
          // degrees, 4 / sqrt(1 - 0.995²).
          w.directionOffset = 0.995 * w.directionOffset + 4.0 * rnd.Normal();
          w.pressureAnomaly = 0.999 * w.pressureAnomaly + 0.25 * rnd.Normal();
          w.temperatureAnomaly = 0.998 * w.temperatureAnomaly + 0.12 * rnd.Normal();
          const double tod = h + mi / 60.0;
          const double season = std::cos(2 * std::numbers::pi * (doy - 15) / 365.0);  // +1 winter
          const double diurnal = std::cos(2 * std::numbers::pi * (tod - 15) / 24.0);  // +1 afternoon
          const double scale = 7.6 * (1 + 0.14 * season) * (1 + 0.06 * diurnal);
          const double k = 2.05;
          // Keeps p away from 1, where log(1 - p) below would be infinite.
          const double p = std::clamp(NormalCdf(w.latentSpeed), 1e-9, 1 - 1e-9);
          Step s{};
          s.year = o.year; s.month = m; s.day = d; s.hour = h; s.minute = mi; s.dayOfYear = doy;
          // Inverse of the Weibull distribution: p = 0.5 with a scale of 7.6 gives 7.6 * 0.693^(1
          // / 2.05), about 6.4 m/s.
          s.u80 = scale * std::pow(-std::log(1 - p), 1 / k);
          // Noise aside, the exponent is 0.08 at 15:00 and 0.24 at 03:00.
          s.alpha = 0.16 - 0.08 * diurnal + 0.02 * rnd.Normal();
          // Prevailing south-westerly with a north-westerly share in winter.
          double dir = 235 + 40 * std::sin(w.directionOffset / 25.0) + 25 * season * (p > 0.7) +
                       w.directionOffset + 6 * rnd.Normal();
          // fmod keeps the sign of its argument, so -10 stays -10 and the next line turns it into
          // 350.
          dir = std::fmod(dir, 360.0);
          if (dir < 0) dir += 360;
          s.direction = dir;
          s.temperature = 11 - 8 * season + 4 * diurnal + 3 * w.temperatureAnomaly + 0.3 * rnd.Normal();
          s.pressure = 975 + 6 * w.pressureAnomaly + 3 * season;
          s.humidity = std::clamp(62 - 14 * diurnal + 3 * season + 4 * rnd.Normal(), 15.0, 100.0);
          f(s, noise);
        }
      }
    }
  }
}

void AppendDateTime(std::string& out, const Step& s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d", s.day, s.month, s.year, s.hour, s.minute);
  out += buf;
}

void AppendValue(std::string& out, double v, int decimals) {
  // Missing values take one decimal even in two-decimal columns, so that they read "-999.0"
  // throughout.
  if (v == kMissing) decimals = 1;
  out += " " + numbers::PadLeft(numbers::FormatFixed(v, decimals), 8);
}

}  // namespace

std::string GenerateMastYear(const SampleDataOptions& o) {
  std::string out;
  out.reserve(6'500'000);
  out += "Date       Time      U40      U60      U80     SD40     SD60     SD80      G40      G60      G80"
         "      D58      D78      T     P       RH\n";
  ForEachStep(o, [&](const Step& s, Random& rnd) {
    // Gap 1: the logger was off for two days in March (no lines at all).
    if (s.month == 3 && (s.day == 9 || s.day == 10)) return;
    const double heights[3] = {40, 60, 80};
    double u[3], sd[3], g[3];
    for (int i = 0; i < 3; ++i) {
      // Power law from the 80 m speed: with an exponent of 0.16 the 40 m level gets 0.5^0.16,
      // about 0.90 of it.
      u[i] = std::max(0.0, s.u80 * std::pow(heights[i] / 80.0, s.alpha) * (1 + 0.01 * rnd.Normal()));
      // Turbulence falls as speed rises. At 8 m/s, without noise, it is 0.07 + 0.9 / 12 = 0.145,
      // which gives a deviation of 1.16 and a gust of about 11.4 m/s.
      const double ti = 0.07 + 0.9 / (u[i] + 4.0) + 0.015 * rnd.Normal();
      sd[i] = std::max(0.02, u[i] * std::max(0.02, ti));
      g[i] = u[i] + 2.9 * sd[i] * (1 + 0.1 * rnd.Normal());
    }
    // The added 360 keeps the argument positive for directions just above north.
    double d58 = std::fmod(s.direction - 4 + 3 * rnd.Normal() + 360, 360.0);
    double d78 = s.direction;
    double t = s.temperature, rh = s.humidity;
    // Stuck lower vane: twelve hours on 14 June.
    if (s.month == 6 && s.day == 14 && s.hour >= 6 && s.hour < 18) d58 = 212.4;
    // Icing: 20 January, 02:00-14:00, frozen cup at 40 m in freezing fog.
    if (s.month == 1 && s.day == 20 && s.hour >= 2 && s.hour < 14) {
      t = -2.5 + 0.2 * rnd.Normal();
      rh = 96;
      // Overwrites the finished values, since a deviation computed from a zero speed would stop at
      // the 0.02 floor.
      u[0] = 0.0; sd[0] = 0.0; g[0] = 0.0;
    }
    // Isolated spikes of the 80 m cup.
    if ((s.month == 4 && s.day == 3 && s.hour == 11 && s.minute == 20) ||
        (s.month == 9 && s.day == 21 && s.hour == 4 && s.minute == 40) ||
        (s.month == 11 && s.day == 2 && s.hour == 17 && s.minute == 0)) {
      // The deviation stays as it was, and the gust rises by more than the mean so that it remains
      // the larger.
      u[2] += 18.0;
      g[2] += 20.0;
    }
    std::string line;
    AppendDateTime(line, s);
    // Gap 2: six hours of missing values of the thermometer, barometer and hygrometer in August.
    const bool metGap = s.month == 8 && s.day == 5 && s.hour >= 8 && s.hour < 14;
    // Gap 3: one day without the 60 m cup in November.
    const bool cupGap = s.month == 11 && s.day == 19;
    // The column order here must match the header line, SampleMastLayout and the field indices in
    // GenerateMastSeries.
    for (int i = 0; i < 3; ++i) AppendValue(line, cupGap && i == 1 ? kMissing : u[i], 2);
    for (int i = 0; i < 3; ++i) AppendValue(line, cupGap && i == 1 ? kMissing : sd[i], 2);
    for (int i = 0; i < 3; ++i) AppendValue(line, cupGap && i == 1 ? kMissing : g[i], 2);
    AppendValue(line, d58, 1);
    AppendValue(line, d78, 1);
    AppendValue(line, metGap ? kMissing : t, 1);
    AppendValue(line, metGap ? kMissing : s.pressure, 1);
    AppendValue(line, metGap ? kMissing : rh, 1);
    line += '\n';
    out += line;
  });
  return out;
}

std::string GenerateSecondSite(const SampleDataOptions& o) {
  std::string out;
  out.reserve(3'000'000);
  out += "Date       Time        U50      D50     SD50      G50\n";
  // A separate stream, so changes to the mast's noise leave this site's values alone.
  Random own(o.seed ^ 0x5EC0D5173ull);
  ForEachStep(o, [&](const Step& s, Random& rnd) {
    (void)rnd;
    // The second site lies in a valley: 12 % slower, turned 15 degrees, noisier.
    const double u60 = s.u80 * std::pow(60.0 / 80.0, s.alpha);
    // The additive noise can push a near-calm speed below 0, hence the floor. All draws come
    // before the October check, so the gap does not shift the noise after it.
    const double u = std::max(0.0, 0.88 * u60 * (1 + 0.08 * own.Normal()) + 0.2 * own.Normal());
    const double d = std::fmod(s.direction + 15 + 8 * own.Normal() + 720, 360.0);
    const double sd = std::max(0.02, u * (0.10 + 1.0 / (u + 4.0)));
    const double g = u + 3.0 * sd;
    // A week without data in October.
    if (s.month == 10 && s.day >= 11 && s.day <= 17) return;
    std::string line;
    AppendDateTime(line, s);
    AppendValue(line, u, 2);
    AppendValue(line, d, 1);
    AppendValue(line, sd, 2);
    AppendValue(line, g, 2);
    line += '\n';
    out += line;
  });
  return out;
}

std::string GenerateMastSeries(const SampleDataOptions& o) {
  // Working from the finished text carries over the mast's rounding, its March gap and the 80 m
  // spikes.
  const std::string mast = GenerateMastYear(o);
  std::string out = "Date       Time        U80      D78     SD80      G80\n";
  out.reserve(mast.size() / 2);
  size_t pos = mast.find('\n');  // after the header line
  while (pos != std::string::npos && pos + 1 < mast.size()) {
    const size_t start = pos + 1;
    pos = mast.find('\n', start);
    // The views point into mast, which must stay alive and unchanged while they are used.
    const std::string_view line(mast.data() + start, (pos == std::string::npos ? mast.size() : pos) - start);
    // Fields 1 date, 2 time, 5 U80, 13 D78, 8 SD80, 11 G80 (blank-separated).
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && line[i] == ' ') ++i;
      const size_t b = i;
      while (i < line.size() && line[i] != ' ') ++i;
      if (i > b) fields.push_back(line.substr(b, i - b));
    }
    // The highest index used below is 12, so a line needs at least 13 fields. pos has already
    // moved on, so skipping a line cannot stall the loop.
    if (fields.size() < 13) continue;
    out.append(fields[0]).append(" ").append(fields[1]);
    // Zero-based indices in output order: speed, direction, deviation, gust.
    for (int k : {4, 12, 7, 10}) {
      out += ' ';
      for (size_t pad = fields[static_cast<size_t>(k)].size(); pad < 8; ++pad) out += ' ';
      out.append(fields[static_cast<size_t>(k)]);
    }
    out += '\n';
  }
  return out;
}

bool WriteSampleData(const std::filesystem::path& mastFile, const std::filesystem::path& siteFile,
                     const SampleDataOptions& options) {
  const auto write = [](const std::filesystem::path& p, const std::string& text) {
    // Binary mode keeps the line ends as a bare '\n' on Windows too.
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(f);
  };
  // If the mast file fails, the second site is neither generated nor written; if only the second
  // fails, the mast file stays on disk.
  return write(mastFile, GenerateMastYear(options)) && write(siteFile, GenerateSecondSite(options));
}

}  // namespace velantis
