/*
 * Decides which graph files a run gets and makes one job for each, which either writes its file or
 * removes the one at that path. Conditions are evaluated while the job list is built, the contents
 * only when a job runs. The jobs share nothing but read access to the run, and each has its own
 * path, so a caller may run them in any order.
 */
#include "writers/graphsb_graph_files.h"

#include <system_error>
#include <utility>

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
#include "velantis2_exchange_files.h"

namespace velantis::engine::writers {

namespace {

void Remove(const std::filesystem::path& path) {
  // The overload with an error code reports failure through it instead of throwing, so a file that
  // cannot be removed does not stop the job.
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

std::vector<std::function<void()>> GraphPictureFileJobs(const RunData& run, const std::filesystem::path& folder) {
  const bool inclination = HasInclinationFiles(run);
  const bool dirSdv = ControlAIsDirectionSdv(run);
  std::vector<std::function<void()>> jobs;
  // The lambda takes local state by reference but is used only inside this function. The job it
  // stores owns copies of the condition and the full path and the moved write function, so it
  // stays usable after the return.
  auto add = [&](bool condition, const char* name, std::function<void(const std::filesystem::path&)> write) {
    jobs.push_back([condition, path = folder / name, write = std::move(write)] { WriteOrRemove(condition, path, write); });
  };
  // The jobs keep this pointer, not a copy of the data: the run must outlive the last job and stay
  // unchanged while jobs are running.
  const RunData* r = &run;
  add(inclination, exchange_file::kInclinationVsDirection, [r](const auto& p) { WriteTextFile(p, InclAngleVsDirLines(*r)); });
  add(inclination, exchange_file::kInclinationPolar, [r](const auto& p) { WriteBinaryFile(p, InclAngPolarFile(*r)); });
  add(dirSdv, exchange_file::kDirectionSdv, [r](const auto& p) { WriteTextFile(p, SigmaDirLines(*r)); });
  add(dirSdv, exchange_file::kDirectionSdvVsDirection, [r](const auto& p) { WriteBinaryFile(p, DirSdvVsDirFile(*r)); });
  add(HasShearPolarFile(run), exchange_file::kShearPolar, [r](const auto& p) { WriteBinaryFile(p, WsPolarFile(*r)); });
  add(HasVerticalProfileFile(run), exchange_file::kVerticalProfile, [r](const auto& p) { WriteTextFile(p, VertProfLines(*r)); });
  add(HasSpeedSdvFile(run), exchange_file::kSpeedSdvVsSpeed, [r](const auto& p) { WriteBinaryFile(p, UsdvVsUFile(*r)); });
  add(HasSpeedDirectionFile(run), exchange_file::kSpeedVsDirection, [r](const auto& p) { WriteBinaryFile(p, UaveVsDirAveFile(*r)); });
  add(HasMinMaxSpeedFile(run), exchange_file::kMinMaxSpeeds, [r](const auto& p) { WriteBinaryFile(p, WindSpeedsFile(*r)); });
  return jobs;
}

void WriteGraphPictureFiles(const RunData& run, const std::filesystem::path& folder) {
  // Jobs run one after another in list order; an exception from one leaves the later files neither
  // written nor removed.
  for (const auto& job : GraphPictureFileJobs(run, folder)) job();
}

}  // namespace velantis::engine::writers
