#include "writers/graphsb_graph_files.h"

#include <system_error>

#include "writers/dirsdv_vs_dir_writer.h"
#include "writers/incl_ang_polar_writer.h"
#include "writers/incl_angle_vs_dir_writer.h"
#include "writers/sigma_dir_writer.h"
#include "writers/text_output.h"
#include "writers/uave_vs_dir_ave_writer.h"
#include "writers/usdv_vs_u_writer.h"
#include "writers/vert_prof_writer.h"
#include "writers/windspeeds_writer.h"
#include "writers/ws_polar_writer.h"

namespace velantis::engine::writers {

namespace {

void Remove(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

template <typename Write>
void WriteOrRemove(bool condition, const std::filesystem::path& path, Write write) {
  if (condition) {
    write(path);
  } else {
    Remove(path);
  }
}

}  // namespace

void WriteGraphPictureFiles(const RunData& run, const std::filesystem::path& folder) {
  const bool inclination = HasInclinationFiles(run);
  const bool dirSdv = ControlAIsDirectionSdv(run);
  WriteOrRemove(inclination, folder / "InclAngleVsDir.txt", [&](const auto& p) { WriteTextFile(p, InclAngleVsDirLines(run)); });
  WriteOrRemove(inclination, folder / "InclAngPolar.bin", [&](const auto& p) { WriteBinaryFile(p, InclAngPolarFile(run)); });
  WriteOrRemove(dirSdv, folder / "SigmaDir.txt", [&](const auto& p) { WriteTextFile(p, SigmaDirLines(run)); });
  WriteOrRemove(dirSdv, folder / "dirsdv_vs_dir.bin", [&](const auto& p) { WriteBinaryFile(p, DirSdvVsDirFile(run)); });
  WriteOrRemove(HasShearPolarFile(run), folder / "WS_polar.bin", [&](const auto& p) { WriteBinaryFile(p, WsPolarFile(run)); });
  WriteOrRemove(HasVerticalProfileFile(run), folder / "VertProf.txt", [&](const auto& p) { WriteTextFile(p, VertProfLines(run)); });
  WriteOrRemove(HasSpeedSdvFile(run), folder / "usdv_vs_u.bin", [&](const auto& p) { WriteBinaryFile(p, UsdvVsUFile(run)); });
  WriteOrRemove(HasSpeedDirectionFile(run), folder / "Uave_vs_DirAve.bin", [&](const auto& p) { WriteBinaryFile(p, UaveVsDirAveFile(run)); });
  WriteOrRemove(HasMinMaxSpeedFile(run), folder / "windspeeds.bin", [&](const auto& p) { WriteBinaryFile(p, WindSpeedsFile(run)); });
}

}  // namespace velantis::engine::writers
