// Writers of the files of a correlation run, one file each (own source file each). Every writer
// throws std::runtime_error naming the file when it cannot write it.
#pragma once

#include <filesystem>

#include "correlation/corr_types.h"
#include "engine_export.h"

namespace velantis::engine::correlation {

// speedup.txt: header line; per reference sector and speed bin (sector-major) the count of
// concurrent records with a reference direction (7-16) and the speed-up ratio, target mean over
// reference mean (17-30); then per bin over all sectors, count (4-13) and ratio (14-27).
VELANTIS_ENGINE_INTERNAL void WriteSpeedUpFile(const std::filesystem::path& file, const CorrRun& run);

// sync-udir.bin: concurrent speed pairs (all) and direction pairs (above calm at both sites),
// then per sector of the reference direction the speed and direction pairs above calm.
VELANTIS_ENGINE_INTERNAL void WriteSyncUdirFile(const std::filesystem::path& file, const CorrRun& run);

// ref0-inc0.bin: both series as read, at their own time steps.
VELANTIS_ENGINE_INTERNAL void WriteInitialSeriesFile(const std::filesystem::path& file, const CorrRun& run);
// ref-inc.bin: both series at the common time step (the target on its own clock).
VELANTIS_ENGINE_INTERNAL void WriteCommonSeriesFile(const std::filesystem::path& file, const CorrRun& run);
// sync.bin: the concurrent records of both sites (target times on the target's clock).
VELANTIS_ENGINE_INTERNAL void WriteConcurrentSeriesFile(const std::filesystem::path& file, const CorrRun& run);
// pred.bin: the predicted target series at the reference's times.
VELANTIS_ENGINE_INTERNAL void WritePredictedSeriesFile(const std::filesystem::path& file, const CorrRun& run);

// belvanne.txt: header line, then one fixed-column line per period of run.periods.
VELANTIS_ENGINE_INTERNAL void WriteDailyCorrelationFile(const std::filesystem::path& file, const CorrRun& run);

// pdir.bin: sector frequencies (fractions of the records above calm) of the reference and the
// target over all their records, over the concurrent records, (column 4: 0) and of the predicted
// target series.
VELANTIS_ENGINE_INTERNAL void WriteDirectionDistributionFile(const std::filesystem::path& file, const CorrRun& run);
// pu.bin: speed-bin probabilities (fractions of the valid speeds), the same six columns.
VELANTIS_ENGINE_INTERNAL void WriteSpeedDistributionFile(const std::filesystem::path& file, const CorrRun& run);

// The output files named in Belvanne.Ini, as series texts that belvanne reads back (date, time,
// speed, direction[, SDV[, gust]]): file 1 the target's concurrent records on the reference's
// clock, file 2 the predicted target series.
VELANTIS_ENGINE_INTERNAL void WriteConcurrentTargetText(const std::filesystem::path& file, const CorrRun& run);
VELANTIS_ENGINE_INTERNAL void WritePredictedTargetText(const std::filesystem::path& file, const CorrRun& run);

}  // namespace velantis::engine::correlation
