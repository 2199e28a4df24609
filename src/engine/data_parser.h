// Reader of the ASCII data files: each file read in blocks, fields cut in place and read
// with std::from_chars, values corrected (gain * raw + offset) and decoded by format code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataset.h"
#include "engine_export.h"
#include "run_log.h"

namespace velantis::engine {

// Records as read, in file order, before sorting and checking.
// channel c = (slot-1) * maxLevels + (instrument-1), as in RecordStore. A channel of no declared
// instrument is empty: every value of it is missing.
struct StagedRecords {
  int32_t slotCount = 0;
  int32_t maxLevels = 1;
  std::vector<int64_t> time;  // seconds since 2000-01-01
  std::vector<std::vector<float>> channels;  // each empty or of size()
  std::vector<uint16_t> file;  // 1-based
  std::vector<int32_t> line;   // 1-based line of the file
  size_t size() const { return time.size(); }
};

struct ParseCounters {
  int64_t tooFewColumns = 0;   // lines
  int64_t wrongTime = 0;       // lines
  int64_t wrongDate = 0;       // lines
  int64_t wrongNumber = 0;     // lines
  int64_t outsidePeriod = 0;   // records before the analysis start or after its end
  // The data files that gave no record (none of their lines read as one), and why the first of
  // them gave none, in words for the user.
  int64_t filesWithoutRecord = 0;
  std::string withoutRecord;
};

// A failure that ends the run: code of the result table, file (1-based) and line where known.
struct ParseFailure {
  int32_t code = 0;
  int32_t file = 0;
  int32_t line = 0;
  std::string detail;
  std::string cause;  // for the user: why the line or file could not be read, when known
};

struct ParseOptions {
  bool controlAIsDirSdv = false;  // control signal A holds the direction SDV (degrees)
};

// Reads every data file of the configuration into staged, and counts and logs what it skips.
// Returns false with failure set when the run must stop.
VELANTIS_ENGINE_INTERNAL bool ParseDataFiles(const RunConfig& config, const ParseOptions& options, StagedRecords& staged,
                    ParseCounters& counters, RunLog& log, ParseFailure& failure);

// Where the line of a data file that starts at pos ends, and where the next one starts: LF,
// CR LF and a lone CR each end a line (files of other systems, and two exports pasted together,
// mix them); CR CR LF, a CR LF file converted once more, is one line end.
struct DataLineEnd {
  size_t at;    // first character of the line end (the size of the text for the last line)
  size_t next;  // first character of the next line
};
VELANTIS_ENGINE_INTERNAL DataLineEnd FindDataLineEnd(std::string_view text, size_t pos);

// Why a file whose text starts with `head` is no data file to read, in words for the user (UTF-16
// text, a compressed file, a workbook, binary data); empty for a text the reader can take.
VELANTIS_ENGINE_INTERNAL std::string NotTextCause(std::string_view head);

// Reads one file's text (exposed for tests and benchmarks). fileIndex is 1-based.
VELANTIS_ENGINE_INTERNAL bool ParseDataText(std::string_view text, int fileIndex, const RunConfig& config,
                   const ParseOptions& options, StagedRecords& staged, ParseCounters& counters,
                   RunLog& log, ParseFailure& failure);

// Result code of a data file that became shorter while it was read, and the start of the text
// that says so.
constexpr int32_t kFileShrankCode = 25;
// Result code of a date later than the engine's times reach (19 January 2068).
constexpr int32_t kDateAfterRangeCode = 26;
constexpr const char* kFileShrankText = "the file became shorter while it was read";
// Result code of a data file that holds no line end: no record can be read from it, as from a
// period without records (the code of fewer than 2 records in the analysis period).
constexpr int32_t kNoLineEndCode = 5;
// How far a data file is searched for its first line end before it is taken for no data file: no
// line of records is that long, and a huge file of one line is never read whole.
constexpr size_t kFirstLineEndWithin = 2 * 1024 * 1024;

// Reads a file of expectedSize bytes (its size when it was opened) from fd. False with error set
// when it cannot be read or ends before expectedSize (it was shortened while it was read).
VELANTIS_ENGINE_INTERNAL bool ReadDataFileText(int fd, uint64_t expectedSize, std::string& text, std::string& error);

// Column number of a data-file declaration: rounded to the nearest whole number.
int ColumnIndex(float column);
constexpr int kMaxColumn = 1000;

}  // namespace velantis::engine
