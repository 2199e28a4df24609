#pragma once

// The parts of a workbook file held in memory while it is written: read whole from the file the
// spreadsheet library wrote, changed and added to, then written as a new zip. Writing makes the
// parts given as pieces (the rows of large sheets) and deflates every part in pieces, all side
// by side on a few threads; each piece is compressed on its own and the pieces are joined into
// one deflate stream per part. Parts that are compressed already (pictures) are stored as they are.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace velantis {

class ZipPackage {
 public:
  // A piece of a part's text made when the package is written.
  using PieceMaker = std::function<std::string()>;

  // Every entry of the zip file at `path`, in its order. Throws HostError when it cannot be read.
  static ZipPackage Read(const std::string& path);

  bool Has(const std::string& name) const { return index_.count(name) != 0; }
  // The text of a part; nullptr when there is none (or it is made of pieces).
  const std::string* Find(const std::string& name) const;
  // Replaces the part, or adds it at the end.
  void Put(const std::string& name, std::string data);
  // The part as pieces made at writing: `pieces` side by side, then `last_made` (made after all
  // the others, may be empty) for the piece at position `last_made_at` among them.
  void PutPieces(const std::string& name, std::vector<PieceMaker> pieces, PieceMaker last_made = {},
                 std::size_t last_made_at = 0);
  // Takes the part out of the package (nothing when it has none).
  void Remove(const std::string& name);
  // The part is written without compression (its bytes are compressed already).
  void SetStored(const std::string& name);
  const std::vector<std::string>& Names() const { return names_; }

  // Writes the package as a new zip at `path`, on up to `threads` threads. Throws HostError (and
  // rethrows what a piece maker throws, the first by position).
  void Write(const std::string& path, unsigned threads) const;

 private:
  struct Part {
    std::string data;
    std::vector<PieceMaker> pieces;
    PieceMaker last_made;
    std::size_t last_made_at = 0;
    bool made_of_pieces = false;
    bool stored = false;
  };
  Part& Slot(const std::string& name);

  std::vector<std::string> names_;
  std::vector<Part> parts_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace velantis
