/*
 * Holds the parts of a zip archive in memory by name, reads them from a file and writes them to
 * one. A part is either plain data or a list of makers whose text is produced only during the
 * write. Writing first deflates the pieces of the compressed parts, in parallel where it can, then
 * joins each part's pieces into one stream and hands that to libzip as finished data. The index,
 * the names and the parts are parallel and must change together, since a part's position also
 * selects its results.
 */
#include "host/xlsx/xlsx_zip_package.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "host/model/host_error.h"
#include "host/process/parallel_tasks.h"

namespace velantis {

namespace {

// Plain parts are deflated in pieces of this size.
constexpr std::size_t kChunk = std::size_t(1) << 20;

// The checksum and size are those of the text before compression, as a zip entry records them.
struct Compressed {
  std::string bytes;
  uLong crc = 0;
  std::size_t size = 0;
};

// One raw deflate piece: the last piece of a part ends the stream, the others end on a byte
// boundary (a sync flush) so that the next piece can follow them directly.
Compressed Deflate(const char* data, std::size_t size, bool last) {
  Compressed out;
  out.size = size;
  out.crc = crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data), size);
  z_stream s{};
  // The negative window size asks for raw deflate without zlib's header and trailer, so pieces can
  // be joined byte for byte.
  if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw HostError("could not start compressing a part");
  out.bytes.resize(deflateBound(&s, uLong(size)) + 64);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  s.avail_in = uInt(size);
  std::size_t done = 0;
  for (;;) {
    s.next_out = reinterpret_cast<Bytef*>(out.bytes.data() + done);
    s.avail_out = uInt(out.bytes.size() - done);
    const int rc = deflate(&s, last ? Z_FINISH : Z_SYNC_FLUSH);
    done = out.bytes.size() - s.avail_out;
    if (rc == Z_STREAM_ERROR) {
      deflateEnd(&s);
      throw HostError("could not compress a part");
    }
    // A flush is complete only when the input is used up and output room remains; a full buffer
    // may mean that bytes are still pending. The buffer then doubles, and the next turn goes on at
    // `done`, with next_out set afresh because the resize may move the bytes.
    if (last ? rc == Z_STREAM_END : (s.avail_in == 0 && s.avail_out > 0)) break;
    out.bytes.resize(out.bytes.size() * 2);
  }
  deflateEnd(&s);
  out.bytes.resize(done);
  return out;
}

// A zip source of data deflated already: the archive takes its bytes as they are.
struct DeflatedSource {
  std::string bytes;
  uLong crc = 0;
  std::size_t size = 0;
  std::size_t at = 0;

  // libzip calls this to pull the entry's bytes. The stat answer declares them deflated already
  // and gives checksum and sizes, which is why they are not compressed again. Freeing does nothing
  // here, because Write owns the object.
  static zip_int64_t Call(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<DeflatedSource*>(self);
    switch (cmd) {
      case ZIP_SOURCE_OPEN: s->at = 0; return 0;
      case ZIP_SOURCE_READ: {
        const std::size_t n = std::min<std::size_t>(len, s->bytes.size() - s->at);
        std::memcpy(data, s->bytes.data() + s->at, n);
        s->at += n;
        return zip_int64_t(n);
      }
      case ZIP_SOURCE_CLOSE: return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        st->size = s->size;
        st->comp_size = s->bytes.size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = zip_uint32_t(s->crc);
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR: return zip_error_to_data(nullptr, data, len);
      case ZIP_SOURCE_FREE: return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
      default: return -1;
    }
  }
};

std::string ZipError(zip_t* z) {
  zip_error_t* e = zip_get_error(z);
  return e ? zip_error_strerror(e) : "unknown error";
}

}  // namespace

ZipPackage ZipPackage::Read(const std::string& path) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) throw HostError("could not reopen the written file");
  ZipPackage package;
  const zip_int64_t count = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    const zip_int64_t n = f ? zip_fread(f, data.data(), st.size) : -1;
    if (f) zip_fclose(f);
    if (n < 0 || zip_uint64_t(n) != st.size) {
      // The name is copied first, because st.name points into memory of the archive that
      // zip_discard releases.
      const std::string name = st.name;
      zip_discard(z);
      throw HostError("could not read the written part " + name);
    }
    package.Put(st.name, std::move(data));
  }
  zip_discard(z);
  return package;
}

// An existing name keeps its place and its part; a new one is added at the end of both lists,
// under the index taken before they grow.
ZipPackage::Part& ZipPackage::Slot(const std::string& name) {
  auto [it, added] = index_.emplace(name, parts_.size());
  if (added) {
    names_.push_back(name);
    parts_.emplace_back();
  }
  return parts_[it->second];
}

void ZipPackage::Remove(const std::string& name) {
  auto it = index_.find(name);
  if (it == index_.end()) return;
  const std::size_t at = it->second;
  index_.erase(it);
  names_.erase(names_.begin() + std::ptrdiff_t(at));
  parts_.erase(parts_.begin() + std::ptrdiff_t(at));
  // The parts behind the removed one have moved up: after removing index 1 of three, the part at
  // index 2 is found at 1.
  for (auto& [n, i] : index_)
    if (i > at) --i;
}

// Null also for a part made of pieces, whose text does not exist before Write. The pointer looks
// into the package, so changing the part changes what it shows.
const std::string* ZipPackage::Find(const std::string& name) const {
  auto it = index_.find(name);
  if (it == index_.end() || parts_[it->second].made_of_pieces) return nullptr;
  return &parts_[it->second].data;
}

// Replaces either kind of content but leaves the `stored` mark as it was.
void ZipPackage::Put(const std::string& name, std::string data) {
  Part& p = Slot(name);
  p.data = std::move(data);
  p.pieces.clear();
  p.last_made = {};
  p.made_of_pieces = false;
}

void ZipPackage::PutPieces(const std::string& name, std::vector<PieceMaker> pieces, PieceMaker last_made,
                           std::size_t last_made_at) {
  Part& p = Slot(name);
  p.data.clear();
  p.pieces = std::move(pieces);
  p.last_made = std::move(last_made);
  // A position past the end means after all the pieces: with 3 pieces, 9 becomes 3.
  p.last_made_at = std::min(last_made_at, p.pieces.size());
  p.made_of_pieces = true;
}

void ZipPackage::SetStored(const std::string& name) { Slot(name).stored = true; }

void ZipPackage::Write(const std::string& path, unsigned threads) const {
  // Every piece of every compressed part, in order; `late` pieces are made after the others.
  struct Job {
    std::size_t part;
    std::size_t slot;
    const PieceMaker* make = nullptr;  // or a chunk of the part's data:
    std::size_t from = 0, size = 0;
    bool last = false;
  };
  // Each job fills only its own slot, so the order in which jobs finish does not affect the order
  // of the bytes.
  std::vector<std::vector<Compressed>> results(parts_.size());
  std::vector<Job> jobs, late;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const Part& p = parts_[i];
    if (p.stored) continue;
    if (p.made_of_pieces) {
      const std::size_t n = p.pieces.size() + (p.last_made ? 1 : 0);
      results[i].resize(n);
      // `k` counts places in the stream and `piece` only the ordinary makers. With pieces A and B
      // and last_made_at 1, the slots are A, the late piece, B; B ends the stream although the
      // late piece is made after it.
      for (std::size_t k = 0, piece = 0; k < n; ++k) {
        const bool late_piece = p.last_made && k == p.last_made_at;
        Job job{i, k, late_piece ? &p.last_made : &p.pieces[piece++]};
        job.last = k + 1 == n;
        (late_piece ? late : jobs).push_back(job);
      }
    } else {
      // An empty part still gets one job, which writes the end of its stream. A part of kChunk + 1
      // bytes gets two, the second of 1 byte.
      const std::size_t n = std::max<std::size_t>(1, (p.data.size() + kChunk - 1) / kChunk);
      results[i].resize(n);
      for (std::size_t k = 0; k < n; ++k) {
        Job job{i, k};
        job.from = k * kChunk;
        job.size = std::min(kChunk, p.data.size() - std::min(p.data.size(), job.from));
        job.last = k + 1 == n;
        jobs.push_back(job);
      }
    }
  }
  auto run = [&](const Job& job) {
    if (job.make) {
      const std::string text = (*job.make)();
      results[job.part][job.slot] = Deflate(text.data(), text.size(), job.last);
    } else {
      results[job.part][job.slot] = Deflate(parts_[job.part].data.data() + job.from, job.size, job.last);
    }
  };
  // The pieces that are made first (the rows of sheets) go first: they take the longest.
  std::stable_partition(jobs.begin(), jobs.end(), [](const Job& j) { return j.make != nullptr; });
  RunParallelTasks(jobs.size(), [&](std::size_t i) { run(jobs[i]); }, threads);
  for (const Job& job : late) run(job);

  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) throw HostError("could not create the file");
  // libzip reads the sources during zip_close, so these objects must live until it returns.
  std::vector<std::unique_ptr<DeflatedSource>> sources;
  auto fail = [&](const std::string& name) {
    // The message has to be taken before zip_discard, which frees the archive holding the error.
    const std::string why = ZipError(z);
    zip_discard(z);
    throw HostError("could not write the part " + name + " (" + why + ")");
  };
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const Part& p = parts_[i];
    const std::string& name = names_[i];
    zip_source_t* src = nullptr;
    if (p.stored) {
      src = zip_source_buffer(z, p.data.data(), p.data.size(), 0);
    } else {
      auto s = std::make_unique<DeflatedSource>();
      s->crc = crc32(0, nullptr, 0);
      std::size_t total = 0;
      for (const Compressed& c : results[i]) total += c.bytes.size();
      s->bytes.reserve(total);
      for (Compressed& c : results[i]) {
        s->bytes += c.bytes;
        // Combining needs the length of the text the second checksum covers, hence c.size and not
        // the compressed length.
        s->crc = crc32_combine(s->crc, c.crc, z_off_t(c.size));
        s->size += c.size;
        // Swapping with an empty string releases the piece's memory at once; clear() would usually
        // keep it.
        std::string().swap(c.bytes);
      }
      src = zip_source_function(z, &DeflatedSource::Call, s.get());
      sources.push_back(std::move(s));
    }
    if (!src) fail(name);
    const zip_int64_t at = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (at < 0) {
      // Only a successful zip_file_add takes over the source; after a failure it is still ours to
      // free.
      zip_source_free(src);
      fail(name);
    }
    if (p.stored && zip_set_file_compression(z, zip_uint64_t(at), ZIP_CM_STORE, 0) != 0) fail(name);
  }
  // The file is written here. If that fails the archive stays open, so it must still be discarded.
  if (zip_close(z) != 0) {
    const std::string why = ZipError(z);
    zip_discard(z);
    throw HostError("could not complete the written file (" + why + ")");
  }
}

}  // namespace velantis
