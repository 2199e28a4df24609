#include "pictures/graphsa_support.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "pictures/graph_form.h"
#include "pictures/graph_model.h"
#include "host/file_bytes.h"
#include "host/vb_number.h"
#include "host/vb_text.h"
#include "results/run_state.h"
#include "velantis2_number_parse.h"

namespace velantis {

BinaryInput::BinaryInput(const std::filesystem::path& file) : file_(file) {
  std::optional<std::string> read = ReadFileBytes(file);
  if (!read) throw std::runtime_error("Cannot open the file " + file.string());
  bytes_ = std::move(*read);
}

uint32_t BinaryInput::Next() {
  if (bytes_.size() - pos_ < 4) throw std::runtime_error("The file " + file_.string() + " ends too early");
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(bytes_[pos_ + std::size_t(i)])) << (8 * i);
  pos_ += 4;
  return v;
}

int32_t BinaryInput::Long() { return static_cast<int32_t>(Next()); }

float BinaryInput::Single() { return std::bit_cast<float>(Next()); }

void BinaryInput::Skip(std::size_t fields) {
  for (std::size_t i = 0; i < fields; ++i) Next();
}

double RoundUpTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = std::round(value * scale * 1e6) / 1e6;
  return std::ceil(scaled) / scale;
}

}  // namespace velantis
