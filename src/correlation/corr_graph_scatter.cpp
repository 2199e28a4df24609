// The concurrent-data scatter pictures: target against reference wind speed and direction, for
// all concurrent data and for each direction sector, from sync-udir.bin, each with its fitted
// straight line and equation (and, for speeds, the R2 of that line from the engine's rtwo).

#include <filesystem>
#include <string>
#include <vector>

#include "computation/engine_library.h"
#include "correlation/corr_graphs.h"
#include "pictures/graph_export.h"
#include "pictures/graphsa_support.h"
#include "host/model/worksheet.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

// Every picture consumes the next block of pairs from one shared reader, so the order of the calls
// must equal the order of the blocks in the file. Drawing a picture means plotting the pairs,
// letting the graph fit a line, turning its coefficients into the equation text and, for speeds,
// asking the engine for R2. The reader position carries over from call to call, as does the
// developer row, so leaving out one picture would shift all later ones. This type holds the
// colour, axis, equation offset and file stem that differ between speed and direction.
struct KindValues {
  GraphColour colour;
  double minimum, maximum, major, minor, equation_drop;
  const char* file_stem;
};

// Speed axes run from 0 to 28, direction axes from -45 to 405, which is 45 degrees past the full
// circle at each end. The equation offset is in axis units, so the equation stands at 28 - 2 = 26
// or 405 - 30 = 375.
KindValues ScatterKindValues(ScatterKind kind) {
  if (kind == ScatterKind::Speed) return {ColourFromArgb(255, 102, 153, 255), 0, 28, 4, 1, 2, "sync-u"};
  return {ColourFromArgb(255, 0, 204, 153), -45, 405, 90, 22.5, 30, "sync-dir"};
}

// A value that is neither text, number nor boolean yields an empty string.
std::string ScatterCellText(const CellValue& v) {
  if (v.IsText()) return v.Text();
  if (v.IsNumber()) return PlainGraphNumber(v.Number());
  if (v.IsBool()) return v.Bool() ? "TRUE" : "FALSE";
  return std::string();
}

// Developer mode: each text is saved into its empty cell, or taken from a filled one.
void ExchangeText(Worksheet& sheet, int& row, std::string& text) {
  // The row advances whichever way the text travels, so each text keeps its own cell from run to
  // run.
  const CellValue v = sheet.Value(row, 1);
  if (v.IsEmpty()) {
    sheet.SetValue(row, 1, text);
  } else {
    text = ScatterCellText(v);
  }
  ++row;
}

}  // namespace

void DrawConcurrentScatterPicture(CorrGraphContext& c, exchange::BinaryReader& file, ScatterKind kind, int sector,
                                  const CorrSectorNames& en, const CorrSectorNames& gr, int& developer_row) {
  const KindValues k = ScatterKindValues(kind);
  const bool greek = c.Greek();
  const bool cup = c.run.CupLidarMode;
  XyGraph& g = c.Xy();
  // The block is read even when it holds no pairs, which keeps the reader in step for the next
  // picture.
  const exchange::ConcurrentPairs block = exchange::ReadConcurrentPairs(file);
  const std::int32_t n = static_cast<std::int32_t>(block.ref.size());
  const std::vector<float>& ref = block.ref;
  const std::vector<float>& target = block.target;
  if (n >= 1) {
    g.SetPoints(n);
    for (int j = 0; j < n; ++j) g.SetPoint(0, j, ref[std::size_t(j)], target[std::size_t(j)]);
  } else {
    // An empty block still produces a picture: a single missing point keeps the axes, captions and
    // a subtitle with count 0.
    g.SetPoints(1);
    g.SetPoint(0, 0, kMissingPoint, kMissingPoint);
  }
  g.SetMissingMarks(kMissingPoint);
  g.open_278 = true;
  g.plotting_style = kPlotPointsAndFit;
  g.SetColour(0, k.colour);
  // Both axes share limits and steps, so equal values at the two sites lie on the line y = x.
  g.x_scale = AxisScale{kScaleFixedBoth, k.minimum, k.maximum, true, k.major, k.minor};
  g.y_scale = AxisScale{kScaleFixedBoth, k.minimum, k.maximum, true, k.major, k.minor};
  g.font_size_class = 0;
  g.font_size_factor = 1.2;
  g.title_font = "Verdana";
  if (kind == ScatterKind::Speed) {
    g.title = greek ? "Ταυτόχρονα δεδομένα ταχύτητας" : "Concurrent data set - Wind Speed";
    if (cup) {
      g.x_caption = "Cup's wind speed  [m/s]";
      g.y_caption = "Lidar's wind speed  [m/s]";
    } else {
      g.x_caption = greek ? "Ταχύτητα Περιοχής Αναφοράς  [m/s]" : "Reference Site - wind speed  [m/s]";
      g.y_caption = greek ? "Ταχύτητα Περιοχής Ενδιαφέροντος  [m/s]" : "Target Site - wind speed  [m/s]";
    }
  } else {
    g.title = greek ? "Ταυτόχρονα δεδομένα διευθύνσεων" : "Concurrent data set - Wind Direction";
    if (greek) {
      g.x_caption = "Διευθύνση Περιοχής Αναφοράς  [deg]";
      g.y_caption = "Διεύθυνση Περιοχής Ενδιαφέροντος  [deg]";
    } else if (cup) {
      g.x_caption = "Mast's wind direction  [deg]";
      g.y_caption = "Lidar's wind direction  [deg]";
    } else {
      g.x_caption = "Reference Site - wind direction  [deg]";
      g.y_caption = "Target Site - wind direction  [deg]";
    }
  }
  g.subtitle_bold = false;
  g.label_font = "Arial";
  g.subtitle = ConcurrentSubtitle(c.run, kind, n, sector, en, gr);
  // The exchange comes after all four texts are built, so a filled cell overrides the built text.
  // The equation and R2 are not exchanged.
  if (c.run.DeveloperMode) {
    ExchangeText(c.belvanne, developer_row, g.title);
    ExchangeText(c.belvanne, developer_row, g.subtitle);
    ExchangeText(c.belvanne, developer_row, g.x_caption);
    ExchangeText(c.belvanne, developer_row, g.y_caption);
  }
  g.open_381 = 1;
  // A line through fewer than two pairs has no meaning: no equation then.
  if (n >= 2) {
    g.fit_option = false;
    // The recompute must come after the points and plotting style are set and before the
    // coefficients are read.
    g.Command(kCommandRecompute);
    // Coefficient 0 is the intercept and coefficient 1 the slope. Both are narrowed to float
    // because the engine takes their addresses as float values.
    const float b = static_cast<float>(g.FittedCoefficient(0));
    const float a = static_cast<float>(g.FittedCoefficient(1));
    LineAnnotation& line = g.LineAnnotationAt(0);
    line.y = g.y_scale.maximum - k.equation_drop;
    line.type = -1;
    line.text = EquationText(a, b, c.run.locale.decimal_separator);
    g.annotation_text_size = 100;
    g.line_annotations_shown = true;
    if (kind == ScatterKind::Speed) {
      GraphAnnotation& note = g.Annotation(0);
      note.x = 6.0;
      // Places the note at 28 - 3.5 = 24.5, below the equation at 26.
      note.y = g.y_scale.maximum - 3.5;
      g.graph_annotation_text_size = 100;
      RequireEngineFunction(reinterpret_cast<const void*>(c.engine.rtwo), "rtwo");
      const std::int32_t count = n;
      // The slope and intercept handed over are the ones printed in the equation, so R2 describes
      // exactly that line.
      const float r2 = c.engine.rtwo(ref.data(), target.data(), &count, &a, &b);
      note.text = "R2 = " + FixedThreeDecimals(r2, c.run.locale.decimal_separator);
      g.annotations_shown = true;
    }
  }
  // Sector 0 stands for all concurrent data and gets the plain stem, such as sync-u.png; the
  // sectors get numbered names.
  const std::string file_name =
      sector == 0 ? std::string(k.file_stem) + ".png" : NumberedPictureName(k.file_stem, sector);
  ExportCorrPicture(g, 600, 600, file_name);
}

// The sign is written as part of the text, so a negative intercept is negated before formatting:
// slope 1.02 and intercept -0.25 give "y = 1.020x - 0.250".
std::string EquationText(double slope, double intercept, const std::string& decimal_separator) {
  std::string text = "y = " + FixedThreeDecimals(slope, decimal_separator) + "x ";
  if (intercept > 0) return text + "+ " + FixedThreeDecimals(intercept, decimal_separator);
  return text + "- " + FixedThreeDecimals(-intercept, decimal_separator);
}

std::string ConcurrentSubtitle(const CorrelationRun& run, ScatterKind kind, int count, int sector,
                               const CorrSectorNames& en, const CorrSectorNames& gr) {
  const float step = run.Settings[belvanne_slot::kCommonStepMinutes];
  const bool greek = run.GreekResults;
  // The exact comparison works because 60 / 60 is exactly 1 in float. The flag affects only the
  // Greek wording.
  const bool hourly = step / 60.0f == 1.0f;
  const std::string n = BlankedGraphNumber(count);
  const std::string t = CorrTimeText(step, greek);
  const std::string calm = BlankedGraphNumber(run.CalmSpeed);
  std::string text;
  if (sector > 0) {
    // Sectors count from 1 and the name lists from 0, so sector 1 takes entry 0. Sector 0 adds no
    // prefix.
    const std::size_t i = std::size_t(sector - 1);
    text = greek ? gr[i] + " διεύθυνση, " : en[i] + " sector, ";
  }
  if (greek) {
    text += hourly ? n + " ωριαία δεδομένα" : n + " " + t + " δεδομένα";
    // The calm threshold is mentioned for directions only; speed subtitles end after the data
    // count.
    if (kind == ScatterKind::Direction) {
      text += std::string(" με") + " U >" + calm + (hourly ? "m/s (για κάθε περιοχή)" : "m/s  (για κάθε περιοχή)");
    }
    return text;
  }
  text += n + " " + t + (sector > 0 ? "-data" : " data");
  if (kind == ScatterKind::Direction) {
    text += std::string(" with") + " U >" + calm + (run.CupLidarMode ? "m/s" : "m/s (both sites)");
  }
  return text;
}

void DrawConcurrentScatterPictures(CorrGraphContext& c, const CorrSectorNames& en, const CorrSectorNames& gr) {
  const std::filesystem::path path = c.File(exchange_file::kConcurrentSpeedDirection);
  {
    exchange::BinaryReader file = ReadCorrelationFile(path);
    // The value is not used, but it must be consumed so that the first block is read from its
    // proper start.
    file.Int32();  // lead value
    // In developer mode each picture takes four rows: the first uses 3031 to 3034, the second 3035
    // to 3038, and sector 1 starts at 3039.
    int developer_row = 3031;
    DrawConcurrentScatterPicture(c, file, ScatterKind::Speed, 0, en, gr, developer_row);
    DrawConcurrentScatterPicture(c, file, ScatterKind::Direction, 0, en, gr, developer_row);
    // The limit bounds the sector number used to look up names; blocks of sectors beyond it stay
    // unread.
    const int sectors = std::min(c.run.SectorCount, kCorrMaxSectors);
    for (int k = 1; k <= sectors; ++k) {
      DrawConcurrentScatterPicture(c, file, ScatterKind::Speed, k, en, gr, developer_row);
      DrawConcurrentScatterPicture(c, file, ScatterKind::Direction, k, en, gr, developer_row);
    }
  }
  // Deletion waits until the block above has ended and its reader is destroyed.
  if (c.run.EraseIntermediateFlag) DeleteSeriesFile(path);
}

}  // namespace velantis
