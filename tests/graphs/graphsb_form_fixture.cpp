/*
 * Prepares a run in a fresh folder with known defaults, hands out the graph form and looks at the
 * pictures left on disk. The constructor fills the run state, which a test then adjusts before
 * drawing. The form is built from the application and the run on the first call of form() and
 * kept, so a test can read its graph controls after the drawing method has returned.
 */
#include "graphsb_form_fixture.h"

#include <algorithm>
#include <filesystem>

#include "support/png_pixels.h"

namespace velantis::testing {

GraphsbForm::GraphsbForm() {
  run.TempDir = dir.path().string() + "/";
  // Ten-minute records: the one hour set below as the minimum for a bin then means six records.
  run.TimeStepSeconds = 600;
  run.MinBinHours = 1;
  run.CalmSpeed = 0.5f;
  run.SectorCount = 4;
  const char* en[] = {" N ", " E ", " S ", " W "};
  const char* gr[] = {" Β ", " Α ", " Ν ", " Δ "};
  // The run's tables are filled from index 1, while the label arrays here start at 0.
  for (int s = 1; s <= 4; ++s) {
    run.SectorLabelsEn[std::size_t(s)] = en[s - 1];
    run.SectorLabelsGr[std::size_t(s)] = gr[s - 1];
  }
  for (int i = 1; i <= kMaxInstruments; ++i) run.Heights[std::size_t(i)] = 20.0f * float(i);
  for (int q = 1; q <= kQuantityCount; ++q) run.ReferenceInstrument[std::size_t(q)] = 1;
}

GraphForm& GraphsbForm::form() {
  if (!form_) {
    form_ = std::make_unique<GraphForm>(app, run);
    form_->settings = &settings;
    // The labels go counter-clockwise from north, so index 1 is north-west and index 6 is east.
    form_->CompassLabels = {" N ", " NW", " W ", " SW", " S ", " SE", " E ", " NE"};
  }
  return *form_;
}

bool GraphsbForm::Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

std::pair<int, int> GraphsbForm::PictureSize(const std::string& name) const {
  const auto png = PngPixels::Read(dir / name);
  // An unreadable picture gives {0, 0}, so a size check fails instead of reading through an empty
  // result.
  return png ? std::pair<int, int>{png->width(), png->height()} : std::pair<int, int>{0, 0};
}

std::vector<std::string> GraphsbForm::Pictures() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace velantis::testing
