#include "clips/jpeg_to_bmp.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdint>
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
// and jumps back to the conversion. A warning that the data ended before the
// picture did is kept, with its text, for the user.
struct ProgramErrorMgr {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];  // 200 bytes
  bool cutShort = false;
  char warning[JMSG_LENGTH_MAX];
};

void ProgramErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ProgramErrorMgr*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void ProgramEmitMessage(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<ProgramErrorMgr*>(cinfo->err);
  if (level < 0) {
    if (cinfo->err->msg_code == JWRN_JPEG_EOF && !err->cutShort) {
      err->cutShort = true;
      (*cinfo->err->format_message)(cinfo, err->warning);
    }
    cinfo->err->num_warnings++;
  }
}

// The BMP writer's state for one conversion: the file is made in one
// buffer of its final size, each decoded row going straight to its place
// (the bottom row first in the file); the decoder's one-line buffer lives in
// the decompressor's image pool.
struct BmpOutput {
  char* file = nullptr;       // the whole BMP file, `size` bytes
  std::size_t size = 0;
  std::size_t pixels = 0;     // offset of the pixels in the file
  JSAMPARRAY line = nullptr;  // the decoder's one-line buffer
  JDIMENSION rowWidth = 0;    // output width x components
  JDIMENSION dataWidth = 0;   // rowWidth rounded up to 4
  JDIMENSION pad = 0;
  JDIMENSION nextRow = 0;
  bool eightBit = false;
};

struct Conversion {
  jpeg_decompress_struct cinfo;
  ProgramErrorMgr err;
  BmpOutput out;
  std::unique_ptr<char[]> bmp;  // out.file
  std::FILE* jpeg = nullptr;
  bool tooLarge = false;  // refused by its size before decoding
  std::uint64_t wholePictureBytes = 0;  // of a file in several scans, refused for it when above the limit
};

constexpr std::uint64_t DivideUp(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the user reads about a failed conversion: the library's message, or
// the program's own words for a picture above the limits, which the
// library knows nothing of.
std::string FailureText(const Conversion& job, const std::string& jpegPath) {
  if (!job.tooLarge) return job.err.message;
  char text[320];
  if (job.wholePictureBytes > plat::kMaxJpegWholePictureBytes) {
    constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
    std::snprintf(text, sizeof text,
                  "The picture \"%s\" is too large (%u x %u pixels, stored progressively): it needs %llu MB to be "
                  "read, and up to %llu MB can be taken.",
                  BaseName(jpegPath).c_str(), static_cast<unsigned>(job.cinfo.image_width),
                  static_cast<unsigned>(job.cinfo.image_height),
                  static_cast<unsigned long long>(DivideUp(job.wholePictureBytes, kMB)),
                  static_cast<unsigned long long>(plat::kMaxJpegWholePictureBytes / kMB));
    return text;
  }
  std::snprintf(text, sizeof text,
                "The picture \"%s\" is too large (%u x %u pixels). Pictures of up to %u x %u pixels and %lu "
                "million pixels in all can be taken.",
                BaseName(jpegPath).c_str(), static_cast<unsigned>(job.cinfo.image_width),
                static_cast<unsigned>(job.cinfo.image_height), kMaxPictureSide, kMaxPictureSide,
                kMaxPicturePixels / 1000000);
  return text;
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

void StartBmpOutput(j_decompress_ptr cinfo, Conversion* job) {
  BmpOutput* out = &job->out;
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
  const std::size_t colours = out->eightBit ? 256 : 0;
  out->pixels = clips::kBmpFileHeaderSize + clips::kBmpInfoHeaderSize + 4 * colours;
  out->size = out->pixels + std::size_t{out->dataWidth} * cinfo->output_height;
  job->bmp.reset(new (std::nothrow) char[out->size]);
  if (!job->bmp) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  out->file = job->bmp.get();
  out->line = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, out->rowWidth, 1);
  out->nextRow = 0;
}

void PutBmpRow(j_decompress_ptr cinfo, BmpOutput* out) {
  if (out->nextRow >= cinfo->output_height) return;
  JSAMPROW in = out->line[0];
  const std::size_t fromBottom = cinfo->output_height - 1 - out->nextRow++;
  char* const start = out->file + out->pixels + fromBottom * out->dataWidth;
  auto* row = reinterpret_cast<JSAMPLE*>(start);
  if (out->eightBit) {
    std::memcpy(row, in, out->rowWidth);
  } else {
    for (JDIMENSION x = 0; x < cinfo->output_width; ++x, in += 3) {
      *row++ = in[2];
      *row++ = in[1];
      *row++ = in[0];
    }
  }
  std::memset(start + out->rowWidth, 0, out->pad);
}

void FinishBmpOutput(j_decompress_ptr cinfo, BmpOutput* out) {
  const bool rgb24 = !out->eightBit;
  const std::uint32_t colours = rgb24 ? 0 : 256;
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
      clips::MakeBmpFileHeader(static_cast<std::uint32_t>(out->size), static_cast<std::uint32_t>(out->pixels));
  const auto infoHeader = clips::MakeBmpInfoHeader(info);
  char* at = out->file;
  std::memcpy(at, fileHeader.data(), fileHeader.size());
  at += fileHeader.size();
  std::memcpy(at, infoHeader.data(), infoHeader.size());
  at += infoHeader.size();
  if (rgb24) return;
  unsigned char table[256 * 4] = {};
  if (cinfo->quantize_colors && cinfo->colormap != nullptr) {
    if (cinfo->actual_number_of_colors > 256) ERREXIT1(cinfo, kErrTooManyColors, cinfo->actual_number_of_colors);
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
    for (int i = 0; i < 256; ++i) table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<unsigned char>(i);
  }
  std::memcpy(at, table, sizeof table);
}

// The decoding itself. The library's error exit jumps back here, so this
// function holds no object with a destructor: everything it touches lives
// in *job and is cleaned up by the caller.
int Decode(Conversion* job) {
  j_decompress_ptr cinfo = &job->cinfo;
  cinfo->err = jpeg_std_error(&job->err.pub);
  job->err.pub.error_exit = ProgramErrorExit;
  job->err.pub.emit_message = ProgramEmitMessage;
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
  // A file in several scans is decoded from a copy of its whole picture's
  // coefficients at full size, whatever size it is then decoded at.
  if (jpeg_has_multiple_scans(cinfo)) {
    plat::JpegSampling sampling[MAX_COMPONENTS];
    const int count = std::min(cinfo->num_components, MAX_COMPONENTS);
    for (int i = 0; i < count; ++i)
      sampling[i] = {static_cast<unsigned>(cinfo->comp_info[i].h_samp_factor),
                     static_cast<unsigned>(cinfo->comp_info[i].v_samp_factor)};
    job->wholePictureBytes = plat::JpegWholePictureBytes(cinfo->image_width, cinfo->image_height, sampling, count);
    if (job->wholePictureBytes > plat::kMaxJpegWholePictureBytes) {
      job->tooLarge = true;
      return 0;
    }
  }
  // A picture larger than any box or screen it is shown on is decoded at a
  // half, a quarter or an eighth of its size: the work and the file stay
  // small whatever size the file declares.
  cinfo->scale_num = 1;
  cinfo->scale_denom = 1;
  while (cinfo->scale_denom < kMaxDownscale &&
         std::max(cinfo->image_width, cinfo->image_height) > kMaxStoredSide * cinfo->scale_denom)
    cinfo->scale_denom *= 2;
  StartBmpOutput(cinfo, job);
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
  return plat::MessageBox(plat::GetActiveWindow(), text, "JPEG Library Error", plat::MB_OK | plat::MB_ICONERROR);
}

int ConvertJpegToBmp(const std::string& jpegPath, const std::string& bmpPath) {
  std::FILE* jpeg = std::fopen(jpegPath.c_str(), "rb");
  if (jpeg == nullptr) return -1;
  // The picture is made in memory and written whole: a failed conversion, a
  // kill or a full disk never leaves a picture cut short.
  auto job = std::make_unique<Conversion>();
  std::memset(&job->cinfo, 0, sizeof job->cinfo);
  job->jpeg = jpeg;
  const int result = Decode(job.get());
  jpeg_destroy_decompress(&job->cinfo);
  std::fclose(jpeg);
  if (result != 1) {
    ShowJpegError(FailureText(*job, jpegPath));
    return 0;
  }
  plat::SaveOptions options;
  options.tell = false;  // said below, in the converter's own box
  const plat::SaveResult saved =
      plat::SaveWholeFile(bmpPath, std::string_view(job->out.file, job->out.size), options);
  if (!saved) {
    if (saved.step == plat::SaveStep::kOpen) return -2;  // the BMP cannot be made there
    // Decoded, but not written: the library's words for it, which file, and why.
    ShowJpegError(std::string(job->err.pub.jpeg_message_table[JERR_FILE_WRITE]) + "\n" + bmpPath + ": " +
                  saved.Reason());
    return 0;
  }
  // A file that ends before its picture does is taken with what it holds,
  // and the user is told.
  if (job->err.cutShort)
    ShowJpegError(std::string(job->err.warning) + "\n\"" + BaseName(jpegPath) +
                  "\" ends before its picture does: only the part it holds is shown.");
  return 1;
}
