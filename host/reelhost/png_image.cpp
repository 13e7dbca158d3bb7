/*
 * Encodes and decodes PNG files through the stb libraries, with zlib doing the compression for the
 * encoder. Writing checks the size and buffer first, then streams the encoded bytes to the file
 * through a callback. Reading loads the whole file into memory, asks stb what it holds, and
 * decodes it to four channels, noting the original kind when that was different. Failures on both
 * paths are thrown as PngError.
 */
#include "png_image.h"

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// stb's own deflate is slow and compresses poorly; zlib does both better.
unsigned char* zlibCompress(unsigned char* data, int length, int* outLength, int quality) {
    // compressBound gives the worst case for this length, so incompressible data still fits.
    // compress2 then replaces size with the length it really used.
    uLongf size = compressBound(uLong(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));  // stb frees it with free()
    if (!out) return nullptr;
    // stb takes the length as an int, so a larger result counts as a failure, and null tells stb
    // of it.
    if (compress2(out, &size, data, uLong(length), quality) != Z_OK || size > uLongf(INT_MAX)) {
        std::free(out);
        return nullptr;
    }
    *outLength = int(size);
    return out;
}

}  // namespace

// stb_image_write takes its compressor from this macro, so it must be defined before the
// implementation is included.
#define STBIW_ZLIB_COMPRESS zlibCompress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace reelhost {

namespace {

// The callback has no way to report an error to stb; a failed write stays in the stream's state,
// which writePng tests after closing.
void appendToStream(void* context, void* data, int size) {
    static_cast<std::ofstream*>(context)->write(static_cast<const char*>(data), size);
}

std::string describeSource(int channels, bool sixteenBit) {
    // Indexed by stb's channel count, 1 to 4; the empty entry only fills index 0.
    static const char* const Names[] = {"", "grey", "grey with alpha", "RGB", "RGBA"};
    return std::string(sixteenBit ? "16-bit " : "8-bit ") + Names[channels];
}

}  // namespace

void writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels) {
    if (width < 1 || height < 1) throw PngError(path + ": a PNG needs at least one row and one column");
    // stb sizes its filter buffer, a byte per row more than the pixels, in an int.
    if ((int64_t(width) * 4 + 1) * height > INT_MAX) throw PngError(path + ": image too large to encode");
    if (pixels.size() != size_t(width) * size_t(height) * 4)
        throw PngError(path + ": pixel buffer does not match the image size");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw PngError(path + ": cannot be created");
    stbi_write_png_compression_level = 6;
    if (!stbi_write_png_to_func(appendToStream, &out, width, height, 4, pixels.data(), width * 4))
        throw PngError(path + ": cannot encode the image");
    // Closing flushes what is still buffered, so a full disk may show only now; the state is
    // tested afterwards for that reason.
    out.close();
    if (!out) throw PngError(path + ": cannot be written");
}

RgbaImage readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PngError(path + ": cannot be opened");
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || file.size() > size_t(INT_MAX)) throw PngError(path + ": cannot be read");

    int width = 0, height = 0, channels = 0;
    int length = int(file.size());
    if (!stbi_info_from_memory(file.data(), length, &width, &height, &channels))
        throw PngError(path + ": not a PNG image (" + stbi_failure_reason() + ")");
    // Asked of the file's bytes, because the decoded pixels are 8-bit whatever the file held.
    bool sixteenBit = stbi_is_16_bit_from_memory(file.data(), length);

    // The final 4 forces RGBA output, while channels still receives the count found in the file.
    stbi_uc* decoded = stbi_load_from_memory(file.data(), length, &width, &height, &channels, 4);
    if (!decoded) throw PngError(path + ": cannot decode (" + std::string(stbi_failure_reason()) + ")");
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(decoded, decoded + size_t(width) * size_t(height) * 4);
    stbi_image_free(decoded);
    if (channels != 4 || sixteenBit) image.convertedFrom = describeSource(channels, sixteenBit);
    return image;
}

}  // namespace reelhost
