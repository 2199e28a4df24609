/*
 * Packs a cairo picture into RGB rows and encodes them into a newly created PNG file.
 * WriteRgb24Png prepares the rows and opens the file, and Encode drives libpng, which hands its
 * output to WriteBytes and FlushBytes. A refused write leaves its error number in the shared
 * PngOutput and jumps back into Encode, which returns false. Exceptions are thrown only in
 * WriteRgb24Png, outside the frames that the jump crosses.
 */
#include "pictures/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/files/file_kind.h"

namespace velantis::graph_render {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Where the encoder writes, and the error number of a write the file refused (0 while none did).
struct PngOutput {
  std::FILE* file;
  int write_error;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, out->file) != length) {
    // Saved at once, since later calls may change errno; EIO stands in when the library set none.
    out->write_error = errno != 0 ? errno : EIO;
    // Does not return: it ends in EncoderError, which jumps to the setjmp in Encode.
    png_error(png, "Write Error");
  }
}

void FlushBytes(png_structp png) {
  auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
  if (std::fflush(out->file) != 0) {
    out->write_error = errno != 0 ? errno : EIO;
    png_error(png, "Write Error");
  }
}

// An error of the encoder ends the encoding by the long jump below, in silence: the message
// that the picture was not written is the caller's.
[[noreturn]] void EncoderError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void EncoderWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump; nothing with a destructor lives in this frame.
bool Encode(PngOutput* out, const std::uint8_t* const* rows, int width, int height, double dpi, char* message,
            std::size_t message_size) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, EncoderError, EncoderWarning);
  if (png == nullptr) {
    std::snprintf(message, message_size, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Reached a second time, with a non-zero result, when libpng fails later on. Neither png nor
  // info is changed after the setjmp, so both are still valid for the clean-up.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::snprintf(message, message_size, "the PNG encoder failed");
    return false;
  }
  png_set_write_fn(png, out, WriteBytes, FlushBytes);
  png_set_compression_level(png, Z_BEST_SPEED);
  // The Sub filter stores each byte as its difference from the pixel to the left, so runs of one
  // colour become zeros that pack well.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (dpi > 0) {
    // PNG counts pixels per metre and an inch is 0.0254 m: 96 dpi becomes 3780.
    const auto per_metre = png_uint_32(std::lround(dpi / 0.0254));
    png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WriteRgb24Png(const std::uint8_t* data, int width, int height, int stride, const std::filesystem::path& file,
                   double dpi) {
  if (width <= 0 || height <= 0) throw std::runtime_error("graph picture " + file.string() + ": size is not valid");
  const std::size_t row_bytes = std::size_t(width) * 3;
  // Three bytes per pixel without row padding, while the source has four bytes per pixel and its
  // own stride.
  std::vector<std::uint8_t> pixels(row_bytes * static_cast<std::size_t>(height));
  std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = data + std::size_t(y) * std::size_t(stride);
    std::uint8_t* out = pixels.data() + std::size_t(y) * row_bytes;
    for (int x = 0; x < width; ++x, out += 3) {
      std::uint32_t p;
      // Read as a whole native integer, so the shifts below pick the right channels in either byte
      // order.
      std::memcpy(&p, in + std::size_t(x) * 4, 4);
      out[0] = std::uint8_t(p >> 16);
      out[1] = std::uint8_t(p >> 8);
      out[2] = std::uint8_t(p);
    }
    rows[std::size_t(y)] = pixels.data() + std::size_t(y) * row_bytes;
  }
  // The file is made new and never followed through a link.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  std::unique_ptr<std::FILE, FileCloser> out(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
  // When fdopen fails the descriptor still belongs to this function; after success the FILE owns
  // it.
  if (fd >= 0 && !out) ::close(fd);
  if (!out) throw std::runtime_error("graph picture " + file.string() + " could not be created");
  char message[128] = "";
  PngOutput png_out{out.get(), 0};
  // Cleared so that an error left over from earlier calls is not taken for the cause of a failed
  // write.
  errno = 0;
  const bool encoded = Encode(&png_out, rows.data(), width, height, dpi, message, sizeof message);
  errno = 0;
  // Closing writes out what is still buffered, so a full disk may show only here. The release
  // keeps the smart pointer from closing the file again.
  const bool closed = std::fclose(out.release()) == 0;
  // An error noted during encoding came first and is kept.
  if (png_out.write_error == 0 && !closed) png_out.write_error = errno != 0 ? errno : EIO;
  if (!encoded || !closed) {
    throw std::runtime_error("graph picture " + file.string() + " could not be written: " +
                             (png_out.write_error != 0 ? WriteFailureText(png_out.write_error, file) : std::string(message)));
  }
}

}  // namespace velantis::graph_render
