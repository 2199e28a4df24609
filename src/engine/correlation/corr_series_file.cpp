/*
 * Reads a correlation series in either of two forms and writes the binary one. ReadSeriesFile
 * loads the whole file and passes it to ReadSeriesBytes, which picks the binary reader by the
 * leading magic number and the text reader otherwise, then normalizes the valid directions. Both
 * readers fill the same CorrSeries and report trouble as a status with a detail text. The text
 * reader has no parser of its own: it builds a configuration for one file and runs the data-file
 * parser with it.
 */
#include "correlation/corr_series_file.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "correlation/corr_binary_output.h"
#include "data_parser.h"
#include "dataset.h"
#include "run_log.h"

namespace velantis::engine::correlation {

namespace {

// Copies the bytes instead of casting the pointer, since the offset need not be aligned for an
// int32_t. The caller must make sure that four bytes exist there.
int32_t IntAt(std::string_view b, size_t offset) {
  int32_t v;
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}

// -999 and every value that is not a finite number are missing, as in the text form.
float FromFile(float v) { return v <= -998.0f || !std::isfinite(v) ? NAN : v; }

SeriesReadResult Fail(SeriesReadStatus s, std::string detail) { return {s, std::move(detail)}; }

SeriesReadResult ReadBinary(std::string_view b, CorrSeries& s) {
  constexpr size_t kHead = 8 * 4;
  // The caller has checked for 8 bytes, so the version at offset 4 can be read before the header
  // length is tested; the value at offset 8 may be read only after that test.
  if (IntAt(b, 4) < kSeriesVersion) return Fail(SeriesReadStatus::kOldVersion, "written by an older version");
  if (IntAt(b, 4) > kSeriesVersion) return Fail(SeriesReadStatus::kDamaged, "written by a newer version");
  if (b.size() < kHead) return Fail(SeriesReadStatus::kDamaged, "header cut short");
  if (IntAt(b, 8) < 1) return Fail(SeriesReadStatus::kDamaged, "no records");
  exchange::CorrelationSeriesFile file;
  try {
    exchange::BinaryReader in(std::string(b), "of the series");
    file = exchange::ReadCorrelationSeriesFile(in);
  } catch (const exchange::ExchangeFileError&) {
    return Fail(SeriesReadStatus::kDamaged, "file length does not match its record count");
  }
  exchange::SeriesRecords& r = file.site.records;
  const auto reals = [](std::vector<float>& v) {
    for (float& x : v) x = FromFile(x);
  };
  reals(r.speed);
  reals(r.direction);
  reals(r.sdv);
  reals(r.gust);
  s.hasSdv = file.site.header.Sdv();
  s.hasGust = file.site.header.Gust();
  s.speed = std::move(r.speed);
  s.direction = std::move(r.direction);
  s.sdv = std::move(r.sdv);
  s.gust = std::move(r.gust);
  s.time = std::move(r.packedTimes);
  return {};
}

// Number of fields of a line, separated like the data files (";", ",", tab or blanks).
int FieldCount(std::string_view line) {
  char sep = ' ';
  // One semicolon anywhere in the line turns commas into ordinary characters, so "1,5;2,5" has two
  // fields.
  if (line.find(';') != std::string_view::npos) sep = ';';
  else if (line.find(',') != std::string_view::npos) sep = ',';
  int n = 0;
  if (sep == ' ') {
    bool in = false;
    for (char c : line) {
      const bool blank = c == ' ' || c == '\t' || c == '\r';
      if (!blank && !in) ++n;
      in = !blank;
    }
    return n;
  }
  // Two separators in a row enclose an empty field, unlike blanks: "a;;b" has 3 fields, "a  b" has
  // 2.
  for (char c : line) n += c == sep;
  return n + 1;
}

SeriesReadResult ReadText(std::string_view text, CorrSeries& s) {
  if (text.find('\0') != std::string_view::npos) return Fail(SeriesReadStatus::kNotSeries, "binary data of another kind");
  // The field count of the first data line (after the header line); lines end as in data files.
  size_t pos = FindDataLineEnd(text, 0).next;
  int fields = 0;
  // Blank lines count 0 fields and are passed over. If nothing follows the header line, fields
  // stays 0 and the range check below rejects the text.
  while (pos < text.size()) {
    const DataLineEnd end = FindDataLineEnd(text, pos);
    fields = FieldCount(text.substr(pos, end.at - pos));
    pos = end.next;
    if (fields > 0) break;
  }
  if (fields < 4 || fields > 6)
    return Fail(SeriesReadStatus::kNotSeries, "a series text has 4 to 6 fields per line, this file " +
                                                  std::to_string(fields));
  RunConfig config;
  s.hasSdv = fields >= 5;
  s.hasGust = fields >= 6;
  // Date and time take two fields, so a line of 6 has 4 slots, read from columns 3 to 6.
  const int slots = fields - 2;
  config.quantityCount = slots;
  config.position[kSpeed] = 1;
  config.position[kDirection] = 2;
  if (s.hasSdv) config.position[kSpeedSdv] = 3;
  if (s.hasGust) config.position[kGust] = 4;
  config.analysisStart = {1970, 1, 1, 0, 0, 0};
  config.analysisEnd = {2067, 12, 31, 23, 59, 59};
  config.fileCount = 1;
  config.maxLevels = 1;
  DataFileSpec file;
  const int quantities[4] = {kSpeed, kDirection, kSpeedSdv, kGust};
  for (int k = 0; k < slots; ++k) {
    config.instrumentCount[quantities[k]] = 1;
    config.referenceInstrument[quantities[k]] = 1;
    file.columns[quantities[k]].push_back(ColumnSpec{static_cast<float>(k + 3), 1, 0, 0});
  }
  file.dateColumn = 1;
  file.timeColumn = 2;
  file.linesToSkip = 1;
  file.correlationSeries = true;
  config.files.push_back(file);

  StagedRecords staged;
  ParseCounters counters;
  RunLog log;
  ParseFailure failure;
  // A failure here ends the reading at once, while unreadable lines are only counted and judged
  // afterwards.
  if (!ParseDataText(text, 1, config, ParseOptions{}, staged, counters, log, failure))
    return Fail(SeriesReadStatus::kDamaged, "line " + std::to_string(failure.line) + ": " + failure.detail);
  if (const int64_t bad = counters.tooFewColumns + counters.wrongDate + counters.wrongTime + counters.wrongNumber;
      bad > 0) {
    // The first bad line with its number ("wrong number format  line 57  ..."), what became of
    // the run, then the rest. A series is read whole or not at all: nothing is read as missing.
    std::string first = log.Text().substr(0, log.Text().find("\r\n"));
    // The configuration built above has a single file, so the 8 characters of "  file 1" are cut
    // from the message.
    if (const size_t f = first.find("  file 1"); f != std::string::npos) first.erase(f, 8);
    return Fail(SeriesReadStatus::kDamaged,
                "unreadable line: " + first +
                    (bad > 1 ? " (" + std::to_string(bad) + " unreadable lines in all)" : "") +
                    "; every line of a series must be readable, so nothing was correlated\n" + log.Text());
  }
  if (staged.size() < 1) return Fail(SeriesReadStatus::kDamaged, "no records");
  const size_t n = staged.size();
  s.time.resize(n);
  for (size_t i = 0; i < n; ++i) s.time[i] = static_cast<int32_t>(staged.time[i]);
  // Channels follow the positions set above, less one: speed at position 1 is channel 0, gust at
  // position 4 is channel 3.
  s.speed = std::move(staged.channels[0]);
  s.direction = std::move(staged.channels[1]);
  if (s.hasSdv) s.sdv = std::move(staged.channels[2]);
  if (s.hasGust) s.gust = std::move(staged.channels[3]);
  return {};
}

}  // namespace

SeriesReadResult ReadSeriesBytes(std::string_view bytes, CorrSeries& series) {
  // Nothing from an earlier call survives. After a failure the flags may already be set, so the
  // caller must go by the status.
  series = CorrSeries{};
  SeriesReadResult r;
  if (bytes.size() >= 8 && IntAt(bytes, 0) == exchange::kSeriesFileMagic) r = ReadBinary(bytes, series);
  else r = ReadText(bytes, series);
  if (r.status != SeriesReadStatus::kOk) return r;
  for (float& d : series.direction) {
    if (!Valid(d)) continue;
    // The inner fmod keeps the sign, hence the added 360 and the second fmod: -10 becomes 350, and
    // 360 becomes 0.
    d = static_cast<float>(std::fmod(std::fmod(static_cast<double>(d), 360.0) + 360.0, 360.0));
  }
  return r;
}

SeriesReadResult ReadSeriesFile(const std::filesystem::path& file, CorrSeries& series) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(SeriesReadStatus::kDamaged, "cannot open " + file.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators stop at a read error just as they do at the end of the file, so only this test
  // tells the two apart.
  if (in.bad()) return Fail(SeriesReadStatus::kDamaged, "cannot read " + file.string());
  return ReadSeriesBytes(bytes, series);
}

void WriteSeriesFile(const std::filesystem::path& file, const CorrSeries& series, int32_t stepSeconds) {
  exchange::CorrelationSeriesFile f;
  f.stepSeconds = stepSeconds;
  f.site.header.HasSdv = series.hasSdv ? 1 : 0;
  f.site.header.HasGust = series.hasGust ? 1 : 0;
  f.site.records = SeriesRecordsOf(series);
  BinaryWriter out;
  exchange::WriteCorrelationSeriesFile(out, f);
  WriteBinaryFile(file, out);
}

}  // namespace velantis::engine::correlation
