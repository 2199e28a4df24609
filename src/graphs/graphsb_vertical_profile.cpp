// PE_VerticalProfile (developer mode): the mean vertical profiles of wind speed per direction
// sector, one curve per speed bin, optionally with the profiles of a mast-profile file of an
// earlier run (uh<s>.png), and the change of direction with height per speed bin (dh<s>.png),
// from VertProf.txt.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "graphs/graphsb_methods.h"
#include "pictures/graph_export.h"
#include "pictures/graphsb_support.h"
#include "host/files/settings_store.h"
#include "host/ui/ui.h"
#include "host/model/application.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "results/library_text_fields.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

constexpr const char* kContinuing = "Continuing with the existing vertical profiles...";
constexpr const char* kDefaultMastProfile = "MastVertProfile.txt";

// One parsed profile file. The vectors are indexed from 0, while the loops count sectors, heights
// and bins from 1 and subtract. There is one height list for all sectors, and dircount and
// direction stay empty unless the direction block was requested.
struct ProfileFile {
  int heights = 0;  // L
  int sectors = 0;  // S
  int bins = 0;     // B
  float bin_width = 0;
  std::vector<float> share;                     // [s]
  std::vector<std::vector<int>> count;          // [s][b]
  std::vector<float> height;                    // [h]
  std::vector<std::vector<std::vector<float>>> speed;  // [s][h][b]
  std::vector<std::vector<int>> dircount;       // [s][b]
  std::vector<std::vector<std::vector<float>>> direction;  // [s][h][b]
};

// Columns are counted from 1 and both ends are included. A half is rounded to the even neighbour,
// so 12.5 becomes 12.
int IntField(const std::string& line, int first, int last) { return RoundHalfEvenToInt(FixedNumber(line, first, last)); }
float FloatField(const std::string& line, int first, int last) { return static_cast<float>(FixedNumber(line, first, last)); }

// Reads the header (line 3) and the speed block, and the direction block when asked.
ProfileFile ReadProfileFile(const std::filesystem::path& file, bool with_directions) {
  const std::vector<std::string> lines = ReadGraphTextLines(file);
  const std::string name = file.filename().string();
  ProfileFile p;
  const std::string& header = GraphTextLine(lines, 2, name);
  p.heights = IntField(header, 1, 8);
  p.sectors = IntField(header, 9, 16);
  p.bins = IntField(header, 17, 24);
  p.bin_width = FloatField(header, 25, 32);
  // Must come before the counts are used: a negative height count converted to size_t would become
  // a huge line offset, and the upper limits bound the loops and the memory they fill.
  if (p.heights < 0 || p.sectors < 0 || p.bins < 0 || p.heights > 1000 || p.sectors > 360 || p.bins > 1000) {
    throw std::runtime_error("The file " + name + " announces impossible counts in its header.");
  }
  const auto L = static_cast<size_t>(p.heights);
  // Zero-based index of the first sector line: three header lines, then 2L + 9 lines that are
  // passed over. With 4 heights this is 3 + 8 + 9 = 20, the 21st line.
  size_t at = 3 + 2 * L + 9;
  // Reads one block of sectors, each taking a sector line, a count line and one line per height.
  // It moves the shared cursor by L + 2 lines per sector, so the second call carries on from where
  // the first ended. The speeds flag keeps shares and heights from being collected again from the
  // direction block.
  auto read_block = [&](std::vector<std::vector<int>>& counts, std::vector<std::vector<std::vector<float>>>& values,
                        bool speeds) {
    for (int s = 1; s <= p.sectors; ++s) {
      const std::string& sector_line = GraphTextLine(lines, at, name);
      if (speeds) p.share.push_back(FloatField(sector_line, 20, 31));
      const std::string& count_line = GraphTextLine(lines, at + 1, name);
      std::vector<int> c;
      // The first eight columns are passed over, since on the value lines they hold the height.
      // Bin 1 is in columns 9 to 16 and bin 2 in 17 to 24.
      for (int b = 1; b <= p.bins; ++b) c.push_back(IntField(count_line, 8 * b + 1, 8 * b + 8));
      counts.push_back(std::move(c));
      std::vector<std::vector<float>> per_height;
      for (size_t h = 0; h < L; ++h) {
        const std::string& line = GraphTextLine(lines, at + 2 + h, name);
        if (speeds) {
          const float height = FloatField(line, 1, 8);
          // The first sector appends the heights and later sectors overwrite them, so the list
          // never exceeds L entries and ends with the last sector's values.
          if (p.height.size() < L) p.height.push_back(height); else p.height[h] = height;
        }
        std::vector<float> v;
        for (int b = 1; b <= p.bins; ++b) v.push_back(FloatField(line, 8 * b + 1, 8 * b + 8));
        per_height.push_back(std::move(v));
      }
      values.push_back(std::move(per_height));
      at += L + 2;
    }
  };
  read_block(p.count, p.speed, true);
  if (with_directions) {
    // The same 2L + 9 lines separate the speed block from the direction block, 17 lines for 4
    // heights.
    at += 2 * L + 9;
    read_block(p.dircount, p.direction, false);
  }
  return p;
}

// Reads only the header of a file (lines 1 to 3).
ProfileFile ReadProfileHeader(const std::filesystem::path& file) {
  const std::vector<std::string> lines = ReadGraphTextLines(file);
  const std::string& header = GraphTextLine(lines, 2, file.filename().string());
  ProfileFile p;
  // The counts are not range-checked here because the caller only compares them; ReadProfileFile
  // checks them again before any are used as sizes.
  p.heights = IntField(header, 1, 8);
  p.sectors = IntField(header, 9, 16);
  p.bins = IntField(header, 17, 24);
  p.bin_width = FloatField(header, 25, 32);
  return p;
}

void Say(GraphForm& form, const std::string& text, MsgIcon icon) {
  MessageBox box;
  box.text = text;
  box.icon = icon;
  form.app.ui().ShowMessage(box);
}

std::string Ask(GraphForm& form, const std::string& prompt, const std::string& default_text) {
  InputBox box;
  box.prompt = prompt;
  box.default_text = default_text;
  return form.app.ui().AskInput(box).value_or("");  // a cancelled box answers empty
}

// A name the user typed: a bare or relative name lands in the working folder.
std::filesystem::path UserFile(GraphForm& form, const std::string& answer) {
  const std::filesystem::path path(answer);
  return path.is_absolute() ? path : form.Folder() / path;
}

// The mast-profile prompt: copies VertProf.txt on answer 1; returns the overlay file on answer 2.
std::optional<std::filesystem::path> MastProfilePrompt(GraphForm& form) {
  // Without a settings store, or with the switch off, no question is asked and only the run's own
  // profiles are drawn.
  if (form.settings == nullptr || !IsSwitchOn(form.settings->Read("ImportExportMastUprofile"))) return std::nullopt;
  const std::string answer = Ask(form,
                                 std::string("Enter the requested action:") + kCrLf + kCrLf +
                                     "1:  Create a file with the Mast's vertical profile" + kCrLf +
                                     "2:  Read a file with an vertical profile" + kCrLf + kCrLf +
                                     "0:  Continue without any modifications",
                                 "0");
  if (answer == "1") {
    const std::string name = Ask(form, "File to create:", kDefaultMastProfile);
    if (name.empty()) return std::nullopt;  // cancelled: nothing is copied
    std::error_code ec;
    // With the error code argument a failed copy is reported in ec instead of thrown, so the user
    // gets a message and drawing continues. An existing file of that name is replaced.
    std::filesystem::copy_file(form.File(exchange_file::kVerticalProfile), UserFile(form, name),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      Say(form, "File: " + name + " could NOT be created !" + kCrLf + kCrLf + kContinuing, MsgIcon::Critical);
    }
    return std::nullopt;
  }
  if (answer == "2") {
    const std::string name = Ask(form, "File to read:", kDefaultMastProfile);
    const std::filesystem::path file = UserFile(form, name);
    std::error_code ec;
    // An empty name, typed or from a cancelled box, is rejected explicitly because UserFile would
    // turn it into the working folder itself. A folder or an unreadable path also fails the test.
    if (!name.empty() && std::filesystem::is_regular_file(file, ec)) return file;
    Say(form, "File: " + name + " does NOT exist !" + kCrLf + kCrLf + kContinuing, MsgIcon::Critical);
    return std::nullopt;
  }
  if (answer == "0") {
    Say(form, kContinuing, MsgIcon::None);
  } else {
    // A cancelled action box arrives here too, since Ask returns it as empty text.
    Say(form, std::string("Wrong answer !") + kCrLf + kCrLf + kContinuing, MsgIcon::Information);
  }
  return std::nullopt;
}

void SetProfileStyle(XyGraph& g) {
  SetStandardGraphFonts(g, g.font_size_factor);
  g.plotting_style = kPlotPointsAndLine;  // the control's style 8: each profile as a line through its points
  g.grid_line_control = 1;
  g.open_381 = 1;
  g.open_278 = true;
  g.other_settings[428] = 0;
}

// The sector labels belong to the current run, so they are used only if the file has the same
// number of sectors. Labels are indexed from 1 and shares from 0. A share is a fraction: 0.125 is
// shown as 12.50 %.
std::string ProfileSubtitle(const RunInputs& run, const ProfileFile& p, int s) {
  if (p.sectors != run.SectorCount || s > kMaxSectors) return "";
  const float share = p.share[static_cast<size_t>(s - 1)];
  if (run.GreekResults) {
    return "Διεύθυνση: " + run.SectorLabelsGr[static_cast<size_t>(s)] + " ( " + FormatNumber(share, "#0.00%") +
           " του συνόλου των δεδομένων )";
  }
  return run.SectorLabelsEn[static_cast<size_t>(s)] + " sector ( " + FormatNumber(share, "#0.00 %") + " of total data )";
}

// An overlay must have the same sector count as p, because both are indexed by the same sector;
// the caller checks this. Its heights may differ.
void DrawProfiles(GraphForm& form, const ProfileFile& p, const ProfileFile* overlay, float hmin) {
  const RunState& run = form.run;
  const bool greek = run.GreekResults;
  XyGraph& g = form.Pesgo1;
  const int extra = overlay ? overlay->bins : 0;
  // Subsets share one point count, so the longer profile decides it. With 4 heights here and 6 in
  // the overlay, the last two points of the run's own curves stay missing.
  const int points = overlay ? std::max(p.heights, overlay->heights) : p.heights;
  for (int s = 1; s <= p.sectors; ++s) {
    const auto si = static_cast<size_t>(s - 1);
    g.Reset();
    g.SetSubsets(p.bins + extra);
    g.SetPoints(points);
    g.SetMissingMarks(kMissingPoint);
    // Marks each point missing first, so that fill only writes what is to be seen. Bins with too
    // few records and the tails of shorter profiles need no further handling.
    for (int sub = 0; sub < p.bins + extra; ++sub)
      for (int h = 0; h < points; ++h) g.SetPoint(sub, h, kMissingPoint, kMissingPoint);
    auto fill = [&](const ProfileFile& f, int first_subset, int point_style, GraphColour colour) {
      for (int b = 1; b <= f.bins; ++b) {
        // The overlay's curves follow the run's own. With 20 bins, bin 1 of the overlay is subset
        // 20.
        const int sub = first_subset + b - 1;
        g.SetLineStyle(sub, 0);
        g.SetPointStyle(sub, point_style);
        g.SetColour(sub, colour);
        // hmin is a number of records, not hours, and a bin with exactly that many is drawn.
        const bool drawn = f.count[si][static_cast<size_t>(b - 1)] >= hmin;
        for (int h = 1; h <= f.heights; ++h) {
          if (drawn) {
            g.SetPoint(sub, h - 1, f.speed[si][static_cast<size_t>(h - 1)][static_cast<size_t>(b - 1)],
                       f.height[static_cast<size_t>(h - 1)]);
          }
        }
      }
    };
    fill(p, 0, 1, Argb(255, 102, 51, 0));
    if (overlay) fill(*overlay, p.bins, 2, Argb(255, 0, 0, 204));
    g.x_scale = {kScaleFixedBoth, 0, 22, false, 2, 1};
    g.y_scale = {kScaleFixedMinimum, 0, 1, false, 20, 10};
    g.title = greek ? "Μέση καθ'ύψος μεταβολή της ταχύτητας" : "Average binned vertical profiles";
    g.subtitle = ProfileSubtitle(run, p, s);
    g.x_caption = greek ? "Ταχύτητα ανέμου  [m/s]" : "Wind Speed [m/s]";
    g.y_caption = greek ? "Ύψος μέτρησης [μ]" : "Height [m]";
    SetProfileStyle(g);
    WriteGraphPicture(g, 800, 500, "uh" + std::to_string(s) + ".png");
  }
}

// Draws each speed bin as a curve around its own bin number on the x axis, shifted by the
// direction difference to the reference height. An overlay only adds subsets that stay missing,
// since it is read without its direction block.
void DrawVeer(GraphForm& form, const ProfileFile& p, const ProfileFile* overlay, float hmin) {
  const RunState& run = form.run;
  const bool greek = run.GreekResults;
  XyGraph& g = form.Pesgo1;
  const int subsets = p.bins + (overlay ? overlay->bins : 0);
  // The reference vane's number is used as a height number. Outside 1 to p.heights there is no
  // reference, and the directions themselves are used in place of differences.
  const int r = run.ReferenceInstrument[kWindDirection];
  const GraphColour colour = Argb(255, 51, 102, 153);
  for (int s = 1; s <= p.sectors; ++s) {
    const auto si = static_cast<size_t>(s - 1);
    g.Reset();
    g.SetSubsets(subsets);
    g.SetPoints(p.heights);
    g.SetMissingMarks(kMissingPoint);
    for (int sub = 0; sub < subsets; ++sub)
      for (int h = 0; h < p.heights; ++h) g.SetPoint(sub, h, kMissingPoint, kMissingPoint);

    // Scale legend: where a profile of bin 10 or 18 lies at 10 m for these differences.
    g.annotations_shown = true;
    g.other_settings[86] = 3;
    g.graph_annotation_text_size = 90;
    // The positions follow the same rule as the curves, bin plus difference / 4: +8° at bin 10
    // lies at 10 + 8 / 4 = 12.
    const struct { double x; const char* text; } legend[] = {{9, "-4°"}, {10, "0°"}, {11, "+4°"}, {12, "+8°"},
                                                             {17, "-4°"}, {18, "0°"}, {19, "+4°"}};
    // One counter numbers the legend texts and the point labels. The legend takes 0 to 6 and the
    // labels go on from 7, so restarting it would overwrite the legend.
    int next = 0;
    for (const auto& item : legend) {
      GraphAnnotation& a = g.Annotation(next++);
      a.x = item.x;
      a.y = 10;
      a.text = item.text;
      a.colour = colour;
    }

    // Starts at bin 4, where the x axis also begins. Subsets 0 to 2 stay missing, and a file with
    // fewer than four bins shows no curve.
    for (int o = 4; o <= p.bins; ++o) {
      const int sub = o - 1;
      const auto oi = static_cast<size_t>(o - 1);
      g.SetLineStyle(sub, 0);
      g.SetPointStyle(sub, 1);
      g.SetColour(sub, colour);
      const bool drawn = p.dircount[si][oi] >= hmin;
      const bool has_reference = r >= 1 && r <= p.heights;
      for (int h = 1; h <= p.heights; ++h) {
        const auto hi = static_cast<size_t>(h - 1);
        double d = p.direction[si][hi][oi] - (has_reference ? p.direction[si][static_cast<size_t>(r - 1)][oi] : 0.0f);
        // Brings the difference to the short way round the compass. With a reference of 350° and
        // 10° at this height, d is -340 and becomes +20. One correction is enough while both
        // directions lie between 0 and 360.
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        // For bin 10 and a difference of +20 the point lies at x = 10 + 20 / 4 = 15.
        if (drawn) g.SetPoint(sub, h - 1, static_cast<float>(o + d / 4), p.height[hi]);
        // Labels only the lowest, highest and reference heights. A height that meets two of these
        // conditions still gets a single label.
        if (h == 1 || h == p.heights || h == r) {
          // The label of the point (also of a missing one), placed as a text at the point.
          GraphAnnotation& a = g.Annotation(next++);
          a.x = g.X(sub, h - 1);
          a.y = g.Y(sub, h - 1);
          a.text = FormatNumber(d, "0") + "°";
          a.colour = colour;
        }
      }
    }
    g.x_scale = {kScaleFixedBoth, 4, 22, true, 4, 1};
    g.y_scale = {kScaleFixedMinimum, 0, 1, false, 20, 10};
    g.title = greek ? "Καθ'ύψος μεταβολή της διεύθυνσης (Veer) ανά ταχύτητα" : "Wind Direction variation vs Height (Veer)";
    g.subtitle = ProfileSubtitle(run, p, s);
    g.x_caption = greek ? "Ταχύτητα ανέμου [m/s]  (αλλά και " + FormatNumber(4, "0") + "°/tick)"
                        : "Wind Speed [m/s]  (also " + FormatNumber(4, "0") + "°/tick)";
    g.y_caption = greek ? "Ύψος μέτρησης [μ]" : "Height [m]";
    SetProfileStyle(g);
    g.other_settings[165] = 1;
    WriteGraphPicture(g, 800, 500, "dh" + std::to_string(s) + ".png");
  }
}

}  // namespace

// The order matters: the prompt may copy VertProf.txt and the reader needs it, so both come before
// the erase. An absent input file or fewer than two anemometers ends the method without any
// question to the user.
void PE_VerticalProfile(GraphForm& form) {
  const RunState& run = form.run;
  if (!std::filesystem::exists(form.File(exchange_file::kVerticalProfile))) return;
  if (run.InstrumentCount[kWindSpeed] < 2) return;
  // Converts the minimum hours per bin into records. A 600 s time step gives 6 records per hour,
  // so 2 hours require 12 records.
  const float hmin = static_cast<float>(3600.0f / static_cast<float>(run.TimeStepSeconds) * run.MinBinHours);
  const std::optional<std::filesystem::path> overlay_file = MastProfilePrompt(form);

  // The direction block is read, and the dh pictures drawn, only if there are as many vanes as
  // anemometers.
  const bool with_directions = run.InstrumentCount[kWindSpeed] == run.InstrumentCount[kWindDirection];
  const ProfileFile profile = ReadProfileFile(form.File(exchange_file::kVerticalProfile), with_directions);
  EraseIfAsked(form, exchange_file::kVerticalProfile);

  std::optional<ProfileFile> overlay;
  if (overlay_file) {
    const ProfileFile header = ReadProfileHeader(*overlay_file);
    // The overlay's header is compared before its body is read, because DrawProfiles indexes both
    // files by the same sector. A different number of heights is accepted, as the drawing pads the
    // shorter profile. After a mismatch the run's own profiles are still drawn.
    if (header.bins != profile.bins || header.sectors != profile.sectors || header.bin_width != profile.bin_width) {
      Say(form,
          std::string("The number of Dir.sectors or the Wind Speed bins & widths are NOT the same !") + kCrLf + kCrLf +
              kContinuing,
          MsgIcon::Information);
    } else {
      overlay = ReadProfileFile(*overlay_file, false);
    }
  }
  DrawProfiles(form, profile, overlay ? &*overlay : nullptr, hmin);
  if (with_directions) DrawVeer(form, profile, overlay ? &*overlay : nullptr, hmin);
}

}  // namespace velantis
