/*
 * Finds the program's own font files and makes cairo font faces of them, apart from the fonts
 * configured on the machine. ProgramFamilyFor maps a requested name to one of the program's
 * families, Build loads the files into a private fontconfig configuration, Match picks the file,
 * and ProgramFontFaceFor turns it into a face. Results, failures included, are cached in one
 * process-wide object behind a mutex. ReleaseProgramFonts empties it, and the next request builds
 * it again.
 */
#include "pictures/program_fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include "host/text/text_tools.h"

namespace velantis::graph_render {

namespace {

// The configuration made of the program's font files only, and the faces matched in it.
struct ProgramFonts {
  // Guards all the fields below. Build and Match expect it to be held already and must not lock it
  // again, as a std::mutex is not recursive.
  std::mutex mutex;
  FcConfig* config = nullptr;
  bool built = false;
  std::set<std::string> missing;  // files not found, warned about once
  std::map<std::pair<std::string, bool>, std::filesystem::path> files;
  // Holds one reference to each face; a null entry records that none could be made.
  std::map<std::pair<std::string, bool>, cairo_font_face_t*> faces;
};

ProgramFonts& Fonts() {
  static ProgramFonts* fonts = new ProgramFonts;  // outlives every picture drawn at exit
  return *fonts;
}

void Build(ProgramFonts& f) {
  if (f.built) return;
  // Set before the work, so a failed build is not tried again until the fonts are released.
  f.built = true;
  // A new configuration is empty, so only the files added below can be matched.
  f.config = FcConfigCreate();
  if (!f.config) return;
  const auto dirs = ProgramFontDirectories();
  for (const ProgramFontFace& face : ProgramFontFaces()) {
    bool added = false;
    for (const auto& dir : dirs) {
      const auto file = dir / face.file_name;
      std::error_code ec;
      // The error code form keeps a directory that cannot be read from throwing. The first
      // directory that has a usable file wins.
      if (std::filesystem::is_regular_file(file, ec) &&
          FcConfigAppFontAddFile(f.config, reinterpret_cast<const FcChar8*>(file.c_str()))) {
        added = true;
        break;
      }
    }
    if (!added) f.missing.insert(face.file_name);
  }
}

// The file matched for a family of the program's own; empty when the match is not that family
// and weight (its file is missing).
std::filesystem::path Match(ProgramFonts& f, const std::string& family, bool bold) {
  const auto key = std::make_pair(family, bold);
  if (auto it = f.files.find(key); it != f.files.end()) return it->second;
  std::filesystem::path found;
  if (f.config) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(f.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(f.config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match) {
      FcChar8* file = nullptr;
      FcChar8* matched_family = nullptr;
      int weight = 0;
      // Fontconfig returns the nearest font it has even when the family is absent, so family and
      // weight are checked before the file is accepted.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetString(match, FC_FAMILY, 0, &matched_family) == FcResultMatch &&
          FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
          SameNameIgnoringCase(reinterpret_cast<const char*>(matched_family), family) &&
          (weight >= FC_WEIGHT_BOLD) == bold) {
        // Copied into a path here, because the string belongs to the match destroyed below.
        found = reinterpret_cast<const char*>(file);
      }
      FcPatternDestroy(match);
    }
  }
  // An empty path is stored too, so a failed match is not repeated.
  f.files[key] = found;
  return found;
}

}  // namespace

const std::vector<ProgramFontFace>& ProgramFontFaces() {
  // Build loads these files and Match compares the family names with those the files report, so a
  // name here must agree with its font file apart from case.
  static const std::vector<ProgramFontFace> faces = {
      {"Liberation Sans", false, "LiberationSans-Regular.ttf"},
      {"Liberation Sans", true, "LiberationSans-Bold.ttf"},
      {"Liberation Sans Narrow", false, "LiberationSansNarrow-Regular.ttf"},
      {"Liberation Sans Narrow", true, "LiberationSansNarrow-Bold.ttf"},
      {"DejaVu Sans", false, "DejaVuSans.ttf"},
      {"DejaVu Sans", true, "DejaVuSans-Bold.ttf"},
  };
  return faces;
}

std::string ProgramFamilyFor(const std::string& requested) {
  // Liberation Sans has the character widths of Arial, so texts keep their length.
  if (SameNameIgnoringCase(requested, "Arial")) return "Liberation Sans";
  if (SameNameIgnoringCase(requested, "Arial Narrow")) return "Liberation Sans Narrow";
  for (const ProgramFontFace& face : ProgramFontFaces()) {
    if (SameNameIgnoringCase(requested, face.family)) return face.family;
  }
  return "DejaVu Sans";  // Verdana's metrics, and the widest choice of glyphs
}

std::vector<std::filesystem::path> ProgramFontDirectories() {
  std::vector<std::filesystem::path> dirs;
  // These directories come before the system ones, so a font file found here takes precedence.
  if (const char* env = std::getenv("VELANTIS_FONT_DIR"); env && *env) {
    const std::string list = env;
    std::size_t start = 0;
    while (start <= list.size()) {
      std::size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      // Skips empty pieces: "a::b" gives a and b.
      if (end > start) dirs.emplace_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  dirs.emplace_back("/usr/share/fonts/truetype/liberation");
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  return dirs;
}

// Returns an empty path when the mapped family has no matching file in that weight.
std::filesystem::path ProgramFontFile(const std::string& requested, bool bold) {
  ProgramFonts& f = Fonts();
  std::lock_guard<std::mutex> lock(f.mutex);
  Build(f);
  return Match(f, ProgramFamilyFor(requested), bold);
}

// The cache owns the face returned: a caller must not destroy it, and needs a reference of its own
// to use it after ReleaseProgramFonts. Null means that no face could be made.
cairo_font_face_t* ProgramFontFaceFor(const std::string& requested, bool bold) {
  ProgramFonts& f = Fonts();
  std::lock_guard<std::mutex> lock(f.mutex);
  Build(f);
  const std::string family = ProgramFamilyFor(requested);
  const auto key = std::make_pair(family, bold);
  if (auto it = f.faces.find(key); it != f.faces.end()) return it->second;
  cairo_font_face_t* face = nullptr;
  const std::filesystem::path file = Match(f, family, bold);
  if (!file.empty()) {
    // The face is made from the file itself, so that cairo looks nothing up in the machine's
    // configuration.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, 0);
    face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    // Cairo reports failure through an error object instead of null, so the status has to be
    // checked.
    if (face && cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
      cairo_font_face_destroy(face);
      face = nullptr;
    }
  }
  if (!face) {
    for (const ProgramFontFace& want : ProgramFontFaces()) {
      // Warns only when Build noted this very file as missing; removing the name afterwards keeps
      // the warning from being repeated for each request.
      if (want.family == family && want.bold == bold && f.missing.count(want.file_name)) {
        std::fprintf(stderr,
                     "Velantis: the font file %s was not found in /usr/share/fonts/truetype (or VELANTIS_FONT_DIR); "
                     "pictures use the machine's own fonts instead (scripts/install-deps.sh installs it)\n",
                     want.file_name.c_str());
        f.missing.erase(want.file_name);
      }
    }
  }
  // Null is stored as well, so later requests return at the lookup above.
  f.faces[key] = face;
  return face;
}

void ReleaseProgramFonts() {
  ProgramFonts& f = Fonts();
  std::lock_guard<std::mutex> lock(f.mutex);
  // Drops the cache's reference to each face; null entries have nothing to release.
  for (auto& [key, face] : f.faces) {
    if (face) cairo_font_face_destroy(face);
  }
  f.faces.clear();
  f.files.clear();
  if (f.config) FcConfigDestroy(f.config);
  f.config = nullptr;
  // Lets Build run again on the next request, which also notes missing files anew.
  f.built = false;
}

}  // namespace velantis::graph_render
