/*
 * Captures the screen area of a window and writes it as a PNG file. SaveWindowPng repaints the
 * window, and ScreenCapture copies the rectangle from the screen DC into a 32-bit top-down DIB
 * section. EncodePng turns those pixels into RGB rows with filter type 0, deflates them with zlib
 * and frames them as IHDR, IDAT and IEND chunks. ScreenCapture owns its GDI objects and frees them
 * when it goes out of scope.
 */
#include "screenshot.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace {

// Releases a screen DC, a memory DC and a bitmap when the capture ends.
class ScreenCapture {
 public:
  ScreenCapture() : screen_(GetDC(nullptr)), memory_(CreateCompatibleDC(screen_)) {}
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;
  ~ScreenCapture() {
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    DeleteDC(memory_);
    ReleaseDC(nullptr, screen_);
  }

  // Copies the screen rectangle into top-down 32-bit BGRX pixels.
  bool Grab(const RECT& rect, std::vector<uint32_t>& pixels) {
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of the pixels is the window's top row,
    // which is the row order PNG uses.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(screen_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_ == nullptr) return false;
    HGDIOBJ old = SelectObject(memory_, bitmap_);
    bool copied = BitBlt(memory_, 0, 0, width, height, screen_, rect.left, rect.top, SRCCOPY);
    // The old bitmap is selected back so that the destructor can delete the bitmap, because GDI
    // does not delete a bitmap that is still selected into a DC.
    SelectObject(memory_, old);
    // GdiFlush makes sure any batched GDI drawing has reached the DIB bits before they are read.
    GdiFlush();
    const auto* first = static_cast<const uint32_t*>(bits);
    // The pixels are copied even when BitBlt failed; in that case the return value reports the
    // failure.
    pixels.assign(first, first + static_cast<size_t>(width) * static_cast<size_t>(height));
    return copied;
  }

 private:
  HDC screen_;
  HDC memory_;
  HBITMAP bitmap_ = nullptr;
};

void Put32(std::string& out, uint32_t v) {
  // Writes the value big-endian, as PNG requires: 13 becomes the bytes 00 00 00 0D.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

// One PNG chunk: length, type, data and the CRC-32 over type and data.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  // zlib's crc32 started from 0 computes the CRC-32 over the chunk type and data, which is the
  // checksum each PNG chunk ends with.
  Put32(out, static_cast<uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

bool EncodePng(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, std::string& png) {
  // Each row: filter type 0, then R, G, B per pixel.
  std::string raw;
  raw.reserve((static_cast<size_t>(width) * 3 + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    raw += '\0';
    for (uint32_t x = 0; x < width; ++x) {
      // The pixel's bytes are B, G, R and X from the lowest byte up. For example, 0x00FF8000 gives
      // R FF, G 80 and B 00.
      uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      raw += static_cast<char>(p >> 16 & 0xFF);
      raw += static_cast<char>(p >> 8 & 0xFF);
      raw += static_cast<char>(p & 0xFF);
    }
  }
  // compressBound gives the worst-case size; compress2 then lowers packed_size to the actual
  // length, and the resize below trims the string to it.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return false;
  packed.resize(packed_size);

  std::string header;
  Put32(header, width);
  Put32(header, height);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
  png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  return true;
}

}  // namespace

bool SaveWindowPng(HWND window, const std::string& path, std::string& error) {
  RECT rect;
  if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) {
    error = "the window has no area";
    return false;
  }
  // The window is repainted first so that the capture shows its current content, including the
  // frame and child controls.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  std::vector<uint32_t> pixels;
  ScreenCapture capture;
  std::string png;
  if (!capture.Grab(rect, pixels) ||
      !EncodePng(pixels, static_cast<uint32_t>(rect.right - rect.left),
                 static_cast<uint32_t>(rect.bottom - rect.top), png)) {
    error = "cannot capture the window";
    return false;
  }
  // The file is truncated so that an older file at the path is replaced entirely.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
