// Record layouts of the series files that belvanne leaves in the working folder after a
// correlation run, with the one function that writes each and the one that reads it back
// (velantis2_binary_io.h):
//   ref0-inc0.bin  the initial series of both sites, each at its own time step;
//   ref-inc.bin    the series of both sites at the common time step;
//   sync.bin       the concurrent set (records of both sites at the same times);
//   pred.bin       the predicted target series (only with a second output file).
// Every file begins with a lead value that the readers do not interpret. A site's records are
// speed, direction, [SDV], [gust] (N Singles each, kMissingMark for a missing value) and N Int32
// packed times (signed seconds since 2000-01-01, as timeunpack reads them); SDV and gust are
// there by the site's header. sync.bin and pred.bin carry no header: they are read with the
// headers of ref-inc.bin. The graph files of the run follow: sync-udir.bin, pdir.bin, pu.bin.
#ifndef VELANTIS2_SERIES_RECORDS_H
#define VELANTIS2_SERIES_RECORDS_H

#ifdef __cplusplus

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "velantis2_binary_io.h"

namespace velantis::exchange {

// The four Int32 of one site's header.
struct SeriesSiteHeader {
  std::int32_t Flag1 = 0;    // layout of the records (1 = this engine's); not interpreted
  std::int32_t Flag2 = 0;    // time step of the records in seconds; not interpreted
  std::int32_t HasSdv = 0;   // > 0: the site's records carry a speed SDV array
  std::int32_t HasGust = 0;  // > 0: the site's records carry a gust array
  bool Sdv() const { return HasSdv > 0; }
  bool Gust() const { return HasGust > 0; }
};

inline void WriteSeriesSiteHeader(BinaryWriter& out, const SeriesSiteHeader& h) {
  out.Int32(h.Flag1);
  out.Int32(h.Flag2);
  out.Int32(h.HasSdv);
  out.Int32(h.HasGust);
}
inline SeriesSiteHeader ReadSeriesSiteHeader(BinaryReader& in) {
  SeriesSiteHeader h;
  h.Flag1 = in.Int32();
  h.Flag2 = in.Int32();
  h.HasSdv = in.Int32();
  h.HasGust = in.Int32();
  return h;
}

// One site's records. `sdv` and `gust` are empty when the file has no such array.
struct SeriesRecords {
  std::vector<float> speed;
  std::vector<float> direction;
  std::vector<float> sdv;
  std::vector<float> gust;
  std::vector<std::int32_t> packedTimes;
  std::int32_t Count() const { return static_cast<std::int32_t>(speed.size()); }
};

// The arrays only (the count is written by the file's layout). A missing value (NaN) is written
// as kMissingMark; SDV and gust only when asked for.
inline void WriteSeriesRecords(BinaryWriter& out, const SeriesRecords& r, bool withSdv,
                               bool withGust) {
  out.MarkedValues(r.speed);
  out.MarkedValues(r.direction);
  if (withSdv) out.MarkedValues(r.sdv);
  if (withGust) out.MarkedValues(r.gust);
  out.Int32s(r.packedTimes);
}
inline SeriesRecords ReadSeriesRecords(BinaryReader& in, std::int32_t count, bool withSdv,
                                       bool withGust) {
  SeriesRecords r;
  r.speed = in.Singles(count);
  r.direction = in.Singles(count);
  if (withSdv) r.sdv = in.Singles(count);
  if (withGust) r.gust = in.Singles(count);
  r.packedTimes = in.Int32s(count);
  return r;
}

// A site: its header and its records.
struct SeriesSite {
  SeriesSiteHeader header;
  SeriesRecords records;
};

// A record count of a series file: at least 1 record. Every record takes at least 12 bytes, so
// a larger count than the rest of the file holds is refused before anything is read.
inline std::int32_t ReadSeriesRecordCount(BinaryReader& in) {
  const std::int32_t n = in.Count(1);
  if (static_cast<std::uint64_t>(n) * 12u > in.size() - in.position()) {
    in.Fail("is shorter than its record count of " + std::to_string(n) + " calls for");
  }
  return n;
}

// ---- ref0-inc0.bin: Int32 lead (0), then per site (reference, target): Int32 N, header, records.
struct InitialSeriesFile {
  std::int32_t lead = 0;
  SeriesSite ref;
  SeriesSite target;
};

inline void WriteInitialSeriesFile(BinaryWriter& out, const InitialSeriesFile& f) {
  out.Int32(f.lead);
  for (const SeriesSite* s : {&f.ref, &f.target}) {
    out.Int32(s->records.Count());
    WriteSeriesSiteHeader(out, s->header);
    WriteSeriesRecords(out, s->records, s->header.Sdv(), s->header.Gust());
  }
}
inline InitialSeriesFile ReadInitialSeriesFile(BinaryReader& in) {
  InitialSeriesFile f;
  f.lead = in.Int32();
  for (SeriesSite* s : {&f.ref, &f.target}) {
    const std::int32_t n = ReadSeriesRecordCount(in);
    s->header = ReadSeriesSiteHeader(in);
    s->records = ReadSeriesRecords(in, n, s->header.Sdv(), s->header.Gust());
  }
  return f;
}

// ---- ref-inc.bin: Int32 lead (the common time step in seconds), the reference's and the
// target's header, then per site: Int32 N, records.
struct CommonSeriesFile {
  std::int32_t lead = 0;
  SeriesSite ref;
  SeriesSite target;
};

inline void WriteCommonSeriesFile(BinaryWriter& out, const CommonSeriesFile& f) {
  out.Int32(f.lead);
  WriteSeriesSiteHeader(out, f.ref.header);
  WriteSeriesSiteHeader(out, f.target.header);
  for (const SeriesSite* s : {&f.ref, &f.target}) {
    out.Int32(s->records.Count());
    WriteSeriesRecords(out, s->records, s->header.Sdv(), s->header.Gust());
  }
}
inline CommonSeriesFile ReadCommonSeriesFile(BinaryReader& in) {
  CommonSeriesFile f;
  f.lead = in.Int32();
  f.ref.header = ReadSeriesSiteHeader(in);
  f.target.header = ReadSeriesSiteHeader(in);
  for (SeriesSite* s : {&f.ref, &f.target}) {
    const std::int32_t n = ReadSeriesRecordCount(in);
    s->records = ReadSeriesRecords(in, n, s->header.Sdv(), s->header.Gust());
  }
  return f;
}

// ---- sync.bin: Int32 lead (the target's time shift in seconds), Int32 N, then the reference's
// and the target's N records with the optional arrays of ref-inc.bin's headers. The engine
// writes N = 0 and no records when no record pairs; the readers refuse such a file.
struct ConcurrentSeriesFile {
  std::int32_t lead = 0;
  SeriesRecords ref;
  SeriesRecords target;
};

inline void WriteConcurrentSeriesFile(BinaryWriter& out, const ConcurrentSeriesFile& f,
                                      const SeriesSiteHeader& ref, const SeriesSiteHeader& target) {
  out.Int32(f.lead);
  out.Int32(f.ref.Count());
  if (f.ref.Count() == 0) return;
  WriteSeriesRecords(out, f.ref, ref.Sdv(), ref.Gust());
  WriteSeriesRecords(out, f.target, target.Sdv(), target.Gust());
}
inline ConcurrentSeriesFile ReadConcurrentSeriesFile(BinaryReader& in, const SeriesSiteHeader& ref,
                                                     const SeriesSiteHeader& target) {
  ConcurrentSeriesFile f;
  f.lead = in.Int32();
  const std::int32_t n = ReadSeriesRecordCount(in);
  f.ref = ReadSeriesRecords(in, n, ref.Sdv(), ref.Gust());
  f.target = ReadSeriesRecords(in, n, target.Sdv(), target.Gust());
  return f;
}

// ---- pred.bin: Int32 lead (the time step in seconds), Int32 N, then N records, SDV only when
// both sites of ref-inc.bin have one, gust only when both have one.
struct PredictedSeriesFile {
  std::int32_t lead = 0;
  SeriesRecords records;
};

inline bool PredictedSdv(const SeriesSiteHeader& ref, const SeriesSiteHeader& target) {
  return ref.Sdv() && target.Sdv();
}
inline bool PredictedGust(const SeriesSiteHeader& ref, const SeriesSiteHeader& target) {
  return ref.Gust() && target.Gust();
}

inline void WritePredictedSeriesFile(BinaryWriter& out, const PredictedSeriesFile& f,
                                     const SeriesSiteHeader& ref, const SeriesSiteHeader& target) {
  out.Int32(f.lead);
  out.Int32(f.records.Count());
  WriteSeriesRecords(out, f.records, PredictedSdv(ref, target), PredictedGust(ref, target));
}
inline PredictedSeriesFile ReadPredictedSeriesFile(BinaryReader& in, const SeriesSiteHeader& ref,
                                                   const SeriesSiteHeader& target) {
  PredictedSeriesFile f;
  f.lead = in.Int32();
  const std::int32_t n = ReadSeriesRecordCount(in);
  f.records = ReadSeriesRecords(in, n, PredictedSdv(ref, target), PredictedGust(ref, target));
  return f;
}

// ---- The correlation series file of one site, written by vesk when a Run asks for one and read
// by belvanne: Int32 magic "VLCS", Int32 layout version, Int32 N, Int32 time step in seconds
// (0 = not known), the site header (Flag1 and Flag2 0), then the N records.
inline constexpr std::int32_t kSeriesFileMagic = 0x53434C56;  // the bytes "VLCS"
inline constexpr std::int32_t kSeriesFileVersion = 1;

struct CorrelationSeriesFile {
  std::int32_t version = kSeriesFileVersion;
  std::int32_t stepSeconds = 0;
  SeriesSite site;
};

inline void WriteCorrelationSeriesFile(BinaryWriter& out, const CorrelationSeriesFile& f) {
  out.Int32(kSeriesFileMagic);
  out.Int32(f.version);
  out.Int32(f.site.records.Count());
  out.Int32(f.stepSeconds);
  WriteSeriesSiteHeader(out, f.site.header);
  WriteSeriesRecords(out, f.site.records, f.site.header.Sdv(), f.site.header.Gust());
}
// Reads the whole file: the magic must be there and nothing may follow the records. The version
// is read, not judged (the reader decides which versions it takes).
inline CorrelationSeriesFile ReadCorrelationSeriesFile(BinaryReader& in) {
  CorrelationSeriesFile f;
  if (in.Int32() != kSeriesFileMagic) in.Fail("is not a correlation series file");
  f.version = in.Int32();
  const std::int32_t n = in.Count(1);
  f.stepSeconds = in.Int32();
  f.site.header = ReadSeriesSiteHeader(in);
  f.site.records = ReadSeriesRecords(in, n, f.site.header.Sdv(), f.site.header.Gust());
  if (!in.AtEnd()) in.Fail("goes on after the records its count announces");
  return f;
}

// ---- The graph files of a correlation run ----

// Concurrent values of both sites: Int32 N, N reference values, N target values.
struct ConcurrentPairs {
  std::vector<float> ref;
  std::vector<float> target;
};

inline void WriteConcurrentPairs(BinaryWriter& out, const ConcurrentPairs& p) {
  out.Int32(static_cast<std::int32_t>(p.ref.size()));
  out.MarkedValues(p.ref);
  out.MarkedValues(p.target);
}
inline ConcurrentPairs ReadConcurrentPairs(BinaryReader& in) {
  ConcurrentPairs p;
  const std::int32_t n = in.Count();
  p.ref = in.Singles(n);
  p.target = in.Singles(n);
  return p;
}

// sync-udir.bin: Int32 lead (the sector count n), the speed pairs of every concurrent record,
// the direction pairs of the records above calm at both sites, then per sector 1..n its speed
// pairs and its direction pairs.
struct ConcurrentSpeedDirectionFile {
  ConcurrentPairs speed;
  ConcurrentPairs direction;
  std::vector<ConcurrentPairs> sectorSpeed;
  std::vector<ConcurrentPairs> sectorDirection;
};

inline void WriteConcurrentSpeedDirectionFile(BinaryWriter& out,
                                              const ConcurrentSpeedDirectionFile& f) {
  out.Int32(static_cast<std::int32_t>(f.sectorSpeed.size()));
  WriteConcurrentPairs(out, f.speed);
  WriteConcurrentPairs(out, f.direction);
  for (std::size_t s = 0; s < f.sectorSpeed.size(); ++s) {
    WriteConcurrentPairs(out, f.sectorSpeed[s]);
    WriteConcurrentPairs(out, f.sectorDirection[s]);
  }
}
// The file's first `sectors` sectors (all of them when negative).
inline ConcurrentSpeedDirectionFile ReadConcurrentSpeedDirectionFile(BinaryReader& in,
                                                                     std::int32_t sectors = -1) {
  ConcurrentSpeedDirectionFile f;
  const std::int32_t n = in.Count();
  f.speed = ReadConcurrentPairs(in);
  f.direction = ReadConcurrentPairs(in);
  for (std::int32_t s = 0; s < n && (sectors < 0 || s < sectors); ++s) {
    f.sectorSpeed.push_back(ReadConcurrentPairs(in));
    f.sectorDirection.push_back(ReadConcurrentPairs(in));
  }
  return f;
}

// pdir.bin: Int32 n (sectors), Int32 6 (columns), n Single sector centres, then 6 columns of n
// sector shares (fractions of the records above calm): reference, target, concurrent reference,
// concurrent target, 0, predicted target.
struct DirectionDistributionFile {
  std::vector<float> centre;
  std::vector<std::vector<float>> columns;
};

inline void WriteDirectionDistributionFile(BinaryWriter& out, const DirectionDistributionFile& f) {
  out.Int32(static_cast<std::int32_t>(f.centre.size()));
  out.Int32(static_cast<std::int32_t>(f.columns.size()));
  out.Singles(f.centre);
  for (const std::vector<float>& c : f.columns) out.Singles(c);
}
inline DirectionDistributionFile ReadDirectionDistributionFile(BinaryReader& in) {
  DirectionDistributionFile f;
  const std::int32_t n = in.Count();
  const std::int32_t columns = in.Count();
  f.centre = in.Singles(n);
  for (std::int32_t c = 0; c < columns; ++c) f.columns.push_back(in.Singles(n));
  return f;
}

// pu.bin: Int32 m (bins), Int32 6 (columns), Single bin width, m + 1 Single bin limits, then 6
// columns of m bin probabilities, in the order of pdir.bin.
struct SpeedDistributionFile {
  float binWidth = 0;
  std::vector<float> limits;
  std::vector<std::vector<float>> columns;
};

inline void WriteSpeedDistributionFile(BinaryWriter& out, const SpeedDistributionFile& f) {
  out.Int32(f.limits.empty() ? 0 : static_cast<std::int32_t>(f.limits.size() - 1));
  out.Int32(static_cast<std::int32_t>(f.columns.size()));
  out.Single(f.binWidth);
  out.Singles(f.limits);
  for (const std::vector<float>& c : f.columns) out.Singles(c);
}
inline SpeedDistributionFile ReadSpeedDistributionFile(BinaryReader& in) {
  SpeedDistributionFile f;
  const std::int32_t m = in.Count();
  const std::int32_t columns = in.Count();
  f.binWidth = in.Single();
  f.limits = in.Singles(std::int64_t(m) + 1);
  for (std::int32_t c = 0; c < columns; ++c) f.columns.push_back(in.Singles(m));
  return f;
}

}  // namespace velantis::exchange

#endif  // __cplusplus
#endif  // VELANTIS2_SERIES_RECORDS_H
