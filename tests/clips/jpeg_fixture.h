#pragma once
// JPEG files made by the test with the JPEG library itself, and the pixels
// the library decodes from them, for the conversion tests.
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace cliptest {

struct JpegSpec {
  int width = 3;
  int height = 2;
  int components = 3;   // 1 grey, 3 colour
  int densityUnit = 0;  // 0 none, 1 per inch, 2 per centimetre
  int xDensity = 1;
  int yDensity = 1;
  std::string comment;  // a COM marker when not empty
  std::string app12;    // an APP12 marker when not empty
  bool progressive = false;
  bool fullColour = false;  // every component sampled in full (else the colour halved both ways)
};

inline std::vector<std::uint8_t> MakeJpeg(const JpegSpec& s) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(s.width);
  c.image_height = static_cast<JDIMENSION>(s.height);
  c.input_components = s.components;
  c.in_color_space = s.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  if (s.progressive) jpeg_simple_progression(&c);
  if (s.fullColour && s.components == 3) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
  c.density_unit = static_cast<UINT8>(s.densityUnit);
  c.X_density = static_cast<UINT16>(s.xDensity);
  c.Y_density = static_cast<UINT16>(s.yDensity);
  jpeg_start_compress(&c, TRUE);
  if (!s.comment.empty())
    jpeg_write_marker(&c, JPEG_COM, reinterpret_cast<const JOCTET*>(s.comment.data()),
                      static_cast<unsigned>(s.comment.size()));
  if (!s.app12.empty())
    jpeg_write_marker(&c, JPEG_APP0 + 12, reinterpret_cast<const JOCTET*>(s.app12.data()),
                      static_cast<unsigned>(s.app12.size()));
  std::vector<JSAMPLE> row(static_cast<size_t>(s.width * s.components));
  for (int y = 0; y < s.height; ++y) {
    for (int i = 0; i < s.width * s.components; ++i)
      row[i] = static_cast<JSAMPLE>((y * 97 + i * 41 + 13) & 0xFF);
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

// Decoded rows, top first, components as the library gives them.
inline std::vector<std::vector<std::uint8_t>> DecodeRows(const std::vector<std::uint8_t>& jpeg) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  std::vector<std::vector<std::uint8_t>> rows;
  while (d.output_scanline < d.output_height) {
    std::vector<std::uint8_t> row(d.output_width * d.output_components);
    JSAMPROW p = row.data();
    jpeg_read_scanlines(&d, &p, 1);
    rows.push_back(row);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return rows;
}

// The same bytes with the frame header (of any kind) declaring another size.
inline std::vector<std::uint8_t> Declaring(std::vector<std::uint8_t> jpeg, unsigned width, unsigned height) {
  for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] != 0xFF || jpeg[i + 1] < 0xC0 || jpeg[i + 1] > 0xC2) continue;
    jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
    jpeg[i + 6] = static_cast<std::uint8_t>(height);
    jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
    jpeg[i + 8] = static_cast<std::uint8_t>(width);
    break;
  }
  return jpeg;
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

inline std::uint32_t Le32(const std::vector<std::uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

}  // namespace cliptest
