/*
 * Selects the records that a set of channels have in common and reads out values at those records.
 * Call ConcurrentRecords first and pass its one result to every later read, so that position j
 * means the same record in all the vectors.
 */
#include "writers/graphsb_record_series.h"

namespace velantis::engine::writers {

std::vector<size_t> ConcurrentRecords(const RunData& run, const std::vector<Channel>& channels,
                                      bool withReferenceSpeed) {
  const RunConfig& config = *run.config;
  std::vector<const float*> series;
  for (const Channel& c : channels) series.push_back(run.store->Series(config.position[c.first], c.second));
  std::vector<size_t> records;
  for (size_t r = 0; r < run.store->size(); ++r) {
    // With no channels listed and no reference speed asked for, this stays true and every record
    // is kept.
    bool all = !withReferenceSpeed || IsValid(run.derived->speed[r]);
    for (const float* s : series) all = all && IsValid(s[r]);
    if (all) records.push_back(r);
  }
  return records;
}

std::vector<float> ChannelAt(const RunData& run, Channel channel, const std::vector<size_t>& records) {
  const float* s = run.store->Series(run.config->position[channel.first], channel.second);
  std::vector<float> out;
  out.reserve(records.size());
  for (size_t r : records) out.push_back(s[r]);
  return out;
}

std::vector<float> SeriesAt(const std::vector<float>& series, const std::vector<size_t>& records) {
  std::vector<float> out;
  out.reserve(records.size());
  // The indexes are not checked, so series must be as long as the store the records came from.
  for (size_t r : records) out.push_back(series[r]);
  return out;
}

}  // namespace velantis::engine::writers
