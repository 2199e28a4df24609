// vesk on generated met-mast data: one year (about 52,000 records, 16 channels) and ten years.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velantis2.h"
#include "workbook/sample_data.h"

namespace {

// Times vesk on one and on ten generated mast years. Prepare writes one text file per year and a
// vesk.ini that lists them, and returns the folder and year range in a Mast. RunOnce sizes the
// output arrays from that range, points the library at the folder, calls vesk and checks its
// result code. The folder must stay in place until the last pass has finished.
struct Mast {
  std::filesystem::path folder;
  int startYear, endYear;
};

Mast Prepare(int years) {
  Mast m;
  m.startYear = 2011;
  // The end year is inclusive: ten years from 2011 end in 2020, which is why RunOnce adds 1 when
  // it counts them.
  m.endYear = 2011 + years - 1;
  m.folder = std::filesystem::temp_directory_path() / ("velantis-bench-" + std::to_string(::getpid()) + "-" + std::to_string(years));
  std::filesystem::create_directories(m.folder);
  std::string ini = "4.37,\"bench\",0,0\r\n9,1,2,3,4,0,5,6,7,0,0,0,0,0,0,8,9\r\n";
  ini += "\"" + std::to_string(m.startYear) + "0101000000\",\"" + std::to_string(m.endYear) + "1231235000\"\r\n";
  // The first number is the count of data files and has to agree with the number of blocks the
  // loop below appends, one per year.
  ini += std::to_string(years) + ",3,1000\r\n";
  for (int y = m.startYear; y <= m.endYear; ++y) {
    velantis::SampleDataOptions o;
    o.year = y;
    o.seed = static_cast<uint64_t>(y);
    const auto path = m.folder / ("mast" + std::to_string(y) + ".txt");
    std::ofstream(path, std::ios::binary) << velantis::GenerateMastYear(o);
    // The length of the path goes before the quoted path, so it is taken from the same string.
    ini += std::to_string(path.string().size()) + ",\"" + path.string() + "\"\r\n";
    // Three instruments in columns 3, 4 and 5, each followed by three more numbers; the closing 3
    // picks the third as reference.
    ini += "3,3,1,0,0,4,1,0,0,5,1,0,0,3\r\n";      // speeds, reference 80 m
    ini += "2,13,1,0,0,12,1,0,0,1\r\n";           // vanes
    ini += "3,6,1,0,0,7,1,0,0,8,1,0,0,3\r\n";      // SDVs
    ini += "1,14,1,0,0,1\r\n";                    // temperature
    ini += "3,9,1,0,0,10,1,0,0,11,1,0,0,3\r\n";    // gusts
    ini += "1,15,1,0,0,1\r\n1,16,1,0,0,1\r\n";     // pressure, humidity
    ini += "2,1,1,0\r\n1,0,0\r\n";
  }
  ini += "3,40,60,80,\r\n0,\"\"\r\n0,\"\"\r\nBench\r\nBench\r\n";
  std::ofstream(m.folder / "vesk.ini", std::ios::binary) << ini;
  return m;
}

std::vector<float> Settings() {
  std::vector<float> s(1001, 0.0f);
  const std::pair<int, float> v[] = {
      {0, 1}, {7, 26}, {8, 1}, {9, 0.5f}, {13, 16}, {15, 1}, {16, 600}, {17, 0.14f}, {18, 100}, {19, 15}, {20, 1},
      {24, 2}, {184, 1}, {6, 320}, {218, 0.95f}, {249, 30}, {46, 1}, {366, 1}, {221, 90}, {222, -360}, {223, 720},
      {287, 1}, {225, 90}, {226, 1}, {228, 100}, {61, 1}, {288, 1}, {352, 8}, {333, 3}, {334, 9}, {229, -40},
      {230, 60}, {185, 10}, {186, 13}, {50, 45}, {295, 1}, {235, 1.2f}, {236, 1.5f}, {237, 1.8f}, {238, 2},
      {239, 2.5f}, {240, 2}, {241, 1.5f}, {242, 1}, {243, 2.5f}, {244, 2}, {245, 1.5f}, {246, 1}, {247, 25},
      {248, 45}, {292, 6}, {346, 1}, {323, 1}, {324, 1}, {325, 0.5f}, {375, 14}, {376, 16}};
  // Slots not listed above stay 0.
  for (const auto& [slot, value] : v) s[static_cast<size_t>(slot)] = value;
  return s;
}

void RunOnce(const Mast& m, benchmark::State& state) {
  int32_t q = 9, n = 3, y0 = m.startYear, y1 = m.endYear, sectors = 16, bins = 26, sixtyFour = 64;
  // The 16 and 26 here repeat sectors and bins from the line above; change them together, or the
  // buffers no longer fit the sizes passed to vesk.
  const size_t qn = static_cast<size_t>(q * n), years = static_cast<size_t>(y1 - y0 + 1), sb = 16 * 26;
  // Here 8928 is 12 * 31 * 24 and 372 is 12 * 31, so short months take the room of 31 days. With 9
  // * 3 = 27 channels, hs holds 27 * 5 * 8928 = 1,205,280 floats per year. The count arrays lack
  // the factor 5. All these buffers are allocated and zeroed inside the timed loop, so that work
  // is part of the measured time.
  std::vector<float> hs(qn * 5 * 8928 * years), ds(qn * 5 * 372 * years), ms(qn * 5 * 12 * years), ys(qn * 5 * years);
  std::vector<int32_t> hc(qn * 8928 * years), dc(qn * 372 * years), mc(qn * 12 * years), yc(qn * years);
  std::vector<float> chs(qn * 5 * 8928), cds(qn * 5 * 372), cms(qn * 5 * 12), os(qn * 5);
  std::vector<int32_t> chc(qn * 8928), cdc(qn * 372), cmc(qn * 12), oc(qn);
  std::vector<float> a32(sb * 288 * 5), a34(sb * 24 * 5), a36(sb * 5), a38(26 * 5), a40(16 * 5), a42(sb * 5);
  std::vector<int32_t> a33(sb * 288), a35(sb * 24), a37(sb), a39(26), a41(16), a43(sb);
  std::vector<float> level(17 * 14 * 4 * 2), edges(65), ts(14 * 64), es(14 * 64), msp(13 * 64), mx(13 * 64), g(13 * 64);
  std::vector<float> cs = {3, 4, 6, 8, 10, 12, 25}, cp = {0, 60, 300, 900, 1700, 2000, 2000};
  // The curve has 7 points, as points says; the resizing pads both arrays with zeros to 100
  // entries.
  cs.resize(100);
  cp.resize(100);
  int32_t points = 7, code = -1;
  std::vector<float> s = Settings();
  velantis2_set_working_folder(m.folder.c_str());
  vesk(edges.data(), ts.data(), es.data(), &sixtyFour, msp.data(), mx.data(), g.data(), s.data(), &points, cs.data(),
       cp.data(), &y0, &y1, &n, &q, hs.data(), ds.data(), ms.data(), ys.data(), hc.data(), dc.data(), mc.data(),
       yc.data(), chs.data(), cds.data(), cms.data(), os.data(), chc.data(), cdc.data(), cmc.data(), oc.data(),
       a32.data(), a33.data(), a34.data(), a35.data(), a36.data(), a37.data(), a38.data(), a39.data(), a40.data(),
       a41.data(), a42.data(), a43.data(), &sectors, &bins, level.data(), &code);
  if (code != 0) state.SkipWithError(("vesk result code " + std::to_string(code)).c_str());
  // Settings leaves slot 32 at 0, so a non-zero counter was written by the call.
  state.counters["records"] = s[32];
}

void BM_VeskMastYear(benchmark::State& state) {
  const Mast m = Prepare(static_cast<int>(state.range(0)));
  for (auto _ : state) RunOnce(m, state);
  std::filesystem::remove_all(m.folder);
}
BENCHMARK(BM_VeskMastYear)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
