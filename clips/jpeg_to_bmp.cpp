#include "clips/jpeg_to_bmp.h"

#include <csetjmp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "clips/bmp_format.h"
#include "platform/core/whole_file.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

namespace {

// Messages of the picture-format modules that work beside the library,
// codes 1000 to 1043. The BMP writer below raises two of them; the others
// are not used by this program and show as the library's "bogus message".
constexpr int kFirstAddonCode = 1000;
constexpr int kLastAddonCode = 1043;
constexpr int kErrBmpColorspace = 1005;
constexpr int kErrTooManyColors = 1039;

const char* const* AddonMessages() {
  static const char* table[kLastAddonCode - kFirstAddonCode + 2] = {};
  static bool filled = false;
  if (!filled) {
    table[kErrBmpColorspace - kFirstAddonCode] = "BMP output must be grayscale or RGB";
    table[kErrTooManyColors - kFirstAddonCode] =
        "Output file format cannot handle %d colormap entries";
    filled = true;
  }
  return table;
}

// The library's standard error manager whose error exit formats the message
// and jumps back to the conversion.
struct ProgramErrorMgr {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];  // 200 bytes
};

void ProgramErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ProgramErrorMgr*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// The BMP writer's state for one conversion; its buffers live in the
// decompressor's image pool.
struct BmpOutput {
  std::FILE* file = nullptr;
  JSAMPARRAY image = nullptr;  // one row of dataWidth bytes per output line
  JSAMPARRAY line = nullptr;   // the decoder's one-line buffer
  JDIMENSION rowWidth = 0;     // output width x components
  JDIMENSION dataWidth = 0;    // rowWidth rounded up to 4
  JDIMENSION pad = 0;
  JDIMENSION nextRow = 0;
  bool eightBit = false;
};

struct Conversion {
  jpeg_decompress_struct cinfo;
  ProgramErrorMgr err;
  BmpOutput out;
  std::FILE* jpeg;
  bool tooLarge;  // refused by its size before decoding
};

// "Decoding of compressed file failed. ..."
constexpr int kStringDecodingFailed = 63168;

// What the user reads about a failed conversion, in one box: the program's
// own words for a picture above the limits and for a file that is no JPEG,
// else that the decoding failed, with the library's message on the file.
std::string FailureText(const Conversion& job, const std::string& jpegPath) {
  const auto slash = jpegPath.rfind('/');
  const std::string name = slash == std::string::npos ? jpegPath : jpegPath.substr(slash + 1);
  char text[320];
  if (job.tooLarge) {
    std::snprintf(text, sizeof text,
                  "The picture \"%s\" is too large (%u x %u pixels). Pictures of up to %u x %u pixels and %lu "
                  "million pixels in all can be taken.",
                  name.c_str(), static_cast<unsigned>(job.cinfo.image_width),
                  static_cast<unsigned>(job.cinfo.image_height), kMaxPictureSide, kMaxPictureSide,
                  kMaxPicturePixels / 1000000);
    return text;
  }
  if (job.err.pub.msg_code == JERR_NO_SOI) {
    std::snprintf(text, sizeof text, "The file \"%s\" is not a JPEG picture, so it cannot be taken.",
                  name.c_str());
    return text;
  }
  return plat::LoadString(kStringDecodingFailed) + "\n\"" + name + "\": " + job.err.message;
}

// One byte of the source through its buffer; a refill that cannot deliver
// is an error (the standard file source never suspends).
unsigned ReadSourceByte(j_decompress_ptr cinfo) {
  jpeg_source_mgr* src = cinfo->src;
  if (src->bytes_in_buffer == 0 && !(*src->fill_input_buffer)(cinfo))
    ERREXIT(cinfo, JERR_CANT_SUSPEND);
  src->bytes_in_buffer--;
  return *src->next_input_byte++;
}

// COM and APP12 markers: read the length and pass over the contents.
boolean SkipMarker(j_decompress_ptr cinfo) {
  long length = static_cast<long>(ReadSourceByte(cinfo)) << 8;
  length += ReadSourceByte(cinfo);
  length -= 2;
  while (length-- > 0) ReadSourceByte(cinfo);
  return TRUE;
}

void StartBmpOutput(j_decompress_ptr cinfo, BmpOutput* out, std::FILE* file) {
  out->file = file;
  if (cinfo->out_color_space == JCS_GRAYSCALE) {
    out->eightBit = true;
  } else if (cinfo->out_color_space == JCS_RGB) {
    out->eightBit = cinfo->quantize_colors != 0;
  } else {
    ERREXIT(cinfo, kErrBmpColorspace);
  }
  jpeg_calc_output_dimensions(cinfo);
  out->rowWidth = cinfo->output_width * cinfo->output_components;
  out->dataWidth = (out->rowWidth + 3) & ~JDIMENSION{3};
  out->pad = out->dataWidth - out->rowWidth;
  out->image = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                          out->dataWidth, cinfo->output_height);
  out->line = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                         out->rowWidth, 1);
  out->nextRow = 0;
}

void PutBmpRow(j_decompress_ptr cinfo, BmpOutput* out) {
  if (out->nextRow >= cinfo->output_height) return;
  JSAMPROW in = out->line[0];
  JSAMPROW row = out->image[out->nextRow++];
  if (out->eightBit) {
    std::memcpy(row, in, out->rowWidth);
  } else {
    for (JDIMENSION x = 0; x < cinfo->output_width; ++x, in += 3) {
      *row++ = in[2];
      *row++ = in[1];
      *row++ = in[0];
    }
  }
  std::memset(out->image[out->nextRow - 1] + out->rowWidth, 0, out->pad);
}

void WriteOrFail(j_decompress_ptr cinfo, const void* data, std::size_t size, std::FILE* f) {
  if (size != 0 && std::fwrite(data, 1, size, f) != size) ERREXIT(cinfo, JERR_FILE_WRITE);
}

void FinishBmpOutput(j_decompress_ptr cinfo, BmpOutput* out) {
  const bool rgb24 = !out->eightBit;
  const std::uint32_t colours = rgb24 ? 0 : 256;
  const std::uint32_t offset = clips::kBmpFileHeaderSize + clips::kBmpInfoHeaderSize + 4 * colours;
  clips::BmpInfo info;
  info.width = static_cast<std::int32_t>(cinfo->output_width);
  info.height = static_cast<std::int32_t>(cinfo->output_height);
  info.bitsPerPixel = rgb24 ? 24 : 8;
  if (cinfo->density_unit == 2) {
    info.xPixelsPerMetre = cinfo->X_density * 100;
    info.yPixelsPerMetre = cinfo->Y_density * 100;
  }
  info.coloursUsed = colours;
  const auto fileHeader =
      clips::MakeBmpFileHeader(offset + out->dataWidth * cinfo->output_height, offset);
  const auto infoHeader = clips::MakeBmpInfoHeader(info);
  WriteOrFail(cinfo, fileHeader.data(), fileHeader.size(), out->file);
  WriteOrFail(cinfo, infoHeader.data(), infoHeader.size(), out->file);
  if (!rgb24) {
    unsigned char table[256 * 4] = {};
    if (cinfo->quantize_colors && cinfo->colormap != nullptr) {
      if (cinfo->actual_number_of_colors > 256)
        ERREXIT1(cinfo, kErrTooManyColors, cinfo->actual_number_of_colors);
      for (int i = 0; i < cinfo->actual_number_of_colors; ++i) {
        if (cinfo->out_color_components == 3) {
          table[4 * i] = cinfo->colormap[2][i];
          table[4 * i + 1] = cinfo->colormap[1][i];
          table[4 * i + 2] = cinfo->colormap[0][i];
        } else {
          table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = cinfo->colormap[0][i];
        }
      }
    } else {
      for (int i = 0; i < 256; ++i)
        table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<unsigned char>(i);
    }
    WriteOrFail(cinfo, table, sizeof table, out->file);
  }
  for (JDIMENSION r = cinfo->output_height; r-- > 0;)
    WriteOrFail(cinfo, out->image[r], out->dataWidth, out->file);
  if (std::fflush(out->file) != 0 || std::ferror(out->file)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// The decoding itself. The library's error exit jumps back here, so this
// function holds no object with a destructor: everything it touches lives
// in *job and is cleaned up by the caller.
int Decode(Conversion* job, std::FILE* bmp) {
  j_decompress_ptr cinfo = &job->cinfo;
  cinfo->err = jpeg_std_error(&job->err.pub);
  job->err.pub.error_exit = ProgramErrorExit;
  job->err.pub.addon_message_table = AddonMessages();
  job->err.pub.first_addon_message = kFirstAddonCode;
  job->err.pub.last_addon_message = kLastAddonCode;
  if (setjmp(job->err.jump)) return 0;
  jpeg_CreateDecompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  jpeg_set_marker_processor(cinfo, JPEG_COM, SkipMarker);
  jpeg_set_marker_processor(cinfo, JPEG_APP0 + 12, SkipMarker);
  jpeg_stdio_src(cinfo, job->jpeg);
  jpeg_read_header(cinfo, TRUE);
  if (!plat::PictureWithinLimits(cinfo->image_width, cinfo->image_height)) {
    job->tooLarge = true;
    return 0;
  }
  StartBmpOutput(cinfo, &job->out, bmp);
  jpeg_start_decompress(cinfo);
  while (cinfo->output_scanline < cinfo->output_height) {
    if (jpeg_read_scanlines(cinfo, job->out.line, 1) == 1) PutBmpRow(cinfo, &job->out);
  }
  FinishBmpOutput(cinfo, &job->out);
  jpeg_finish_decompress(cinfo);
  return 1;
}

}  // namespace

int ShowJpegError(const std::string& text) {
  return plat::MessageBox(plat::GetActiveWindow(), text, "JPEG Library Error",
                          plat::MB_OK | plat::MB_ICONERROR);
}

int ConvertJpegToBmp(const std::string& jpegPath, const std::string& bmpPath) {
  std::FILE* jpeg = std::fopen(jpegPath.c_str(), "rb");
  if (jpeg == nullptr) return -1;
  // The picture is made in memory and written whole: a failed conversion, a
  // kill or a full disk never leaves a picture cut short.
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* bmp = ::open_memstream(&bytes, &size);
  if (bmp == nullptr) {
    std::fclose(jpeg);
    return -2;
  }
  auto job = std::make_unique<Conversion>();
  std::memset(&job->cinfo, 0, sizeof job->cinfo);
  std::memset(&job->err, 0, sizeof job->err);
  job->jpeg = jpeg;
  const int result = Decode(job.get(), bmp);
  jpeg_destroy_decompress(&job->cinfo);
  std::fclose(jpeg);
  const bool closed = std::fclose(bmp) == 0;
  plat::SaveResult saved;
  saved.error = EIO;
  if (result == 1 && closed) {
    plat::SaveOptions options;
    options.tell = false;  // said below, in the converter's own box
    saved = plat::SaveWholeFile(bmpPath, std::string_view(bytes, size), options);
  }
  std::free(bytes);
  if (saved) return 1;
  if (result == 1 && saved.step == plat::SaveStep::kOpen) return -2;  // the BMP cannot be made there
  if (result == 1) {
    // Decoded, but not written: which file, and why.
    ShowJpegError(std::string(job->err.pub.jpeg_message_table[JERR_FILE_WRITE]) + "\n" + bmpPath + ": " +
                  saved.Reason());
  } else {
    ShowJpegError(FailureText(*job, jpegPath));
  }
  return 0;
}
