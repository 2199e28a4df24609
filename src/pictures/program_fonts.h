#pragma once

// The fonts the pictures are drawn with. The program holds its own fontconfig configuration made
// of a few font files only (metric-compatible stand-ins for the families the pictures name), so
// that the fonts a machine happens to have installed never change a picture.

#include <cairo.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velantis::graph_render {

// One face of the program's own fonts.
struct ProgramFontFace {
  std::string family;     // "Liberation Sans"
  bool bold = false;
  std::string file_name;  // "LiberationSans-Bold.ttf"
};

// Every face the pictures may use.
const std::vector<ProgramFontFace>& ProgramFontFaces();

// The family drawn for a family a picture names: Liberation Sans for "Arial", Liberation Sans
// Narrow for "Arial Narrow", DejaVu Sans for "Verdana" and for any other family.
std::string ProgramFamilyFor(const std::string& requested);

// The folders searched for the font files: those of VELANTIS_FONT_DIR (folders separated by ':')
// when it is set, then the system's font folders of the Debian packages fonts-liberation and
// fonts-dejavu-core.
std::vector<std::filesystem::path> ProgramFontDirectories();

// The font file matched within the program's own configuration for a family a picture names;
// empty when that face's file is not installed.
std::filesystem::path ProgramFontFile(const std::string& requested, bool bold);

// The cairo face for a family a picture names, owned by the program (never destroyed by the
// caller); nullptr when its file is not installed, and then the machine's fonts serve (a warning
// naming the missing file is printed once).
cairo_font_face_t* ProgramFontFaceFor(const std::string& requested, bool bold);

// Hands back the faces and the configuration (at exit, before cairo and fontconfig drop their
// caches).
void ReleaseProgramFonts();

}  // namespace velantis::graph_render
