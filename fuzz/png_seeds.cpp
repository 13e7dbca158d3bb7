// Writes the PNG target's seeds into DIR: small PNGs of the fast path's
// layouts with each row filter, one of the writer's (several image data
// chunks), one of each layout libspng decodes for us, and a large one of few
// bytes whose rows take more than a MiB, which the fast path inflates on a
// thread of its own.
#include <spng.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "png_writer.h"

namespace {

struct Seed {
    const char* name;
    uint8_t colourType, bitDepth, interlace;
    int filters;
    uint32_t width = 13, height = 7;
    bool sameRows = false;  // every row alike, to deflate a large image into a small file
};

void writeSpng(const std::filesystem::path& dir, const Seed& seed) {
    const uint32_t width = seed.width, height = seed.height;
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen((dir / seed.name).c_str(), "wb"), std::fclose);
    spng_set_png_file(ctx.get(), file.get());
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, seed.filters);
    if (seed.sameRows) {
        // Under the fuzzer's input size (scripts/fuzz.sh).
        spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 9);
        spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_STRATEGY, 0);  // Z_DEFAULT_STRATEGY
    }
    spng_ihdr ihdr{width, height, seed.bitDepth, seed.colourType, 0, 0, seed.interlace};
    spng_set_ihdr(ctx.get(), &ihdr);
    if (seed.colourType == SPNG_COLOR_TYPE_INDEXED) {
        spng_plte plte{};
        plte.n_entries = 16;
        for (uint32_t i = 0; i < 16; ++i) plte.entries[i] = {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 5), 255};
        spng_set_plte(ctx.get(), &plte);
    }
    size_t bytes = 0;
    spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &bytes);
    std::vector<uint8_t> image(bytes);
    for (size_t i = 0; i < bytes; ++i)
        image[i] = seed.sameRows ? uint8_t(i % (bytes / height) % 64) : uint8_t(i % 7 == 0 ? i * 131 : i / 3);
    if (seed.colourType == SPNG_COLOR_TYPE_INDEXED)
        for (uint8_t& b : image) b &= 0x0F;
    if (spng_encode_image(ctx.get(), image.data(), image.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
        std::fprintf(stderr, "png_seeds: %s not written\n", seed.name);
}

void writeOurs(const std::filesystem::path& dir) {
    std::string path = (dir / "writer-rgba").string();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    host::ImageShape shape{70, 40, 4};
    std::vector<uint8_t> rows(size_t(shape.rows) * shape.rowBytes());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i % 4 == 3 ? 255 : i / 9);
    auto writer = images::pngWriter(file.get(), path, 1);
    writer->begin(shape);
    writer->putRows(rows.data(), shape.rows);
    writer->finish();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const Seed seeds[] = {
        {"rgba-none", 6, 8, 0, SPNG_FILTER_CHOICE_NONE},   {"rgba-sub", 6, 8, 0, SPNG_FILTER_CHOICE_SUB},
        {"rgba-up", 6, 8, 0, SPNG_FILTER_CHOICE_UP},       {"rgba-average", 6, 8, 0, SPNG_FILTER_CHOICE_AVG},
        {"rgba-paeth", 6, 8, 0, SPNG_FILTER_CHOICE_PAETH}, {"rgb-adaptive", 2, 8, 0, SPNG_FILTER_CHOICE_ALL},
        {"rgb-paeth", 2, 8, 0, SPNG_FILTER_CHOICE_PAETH},  {"rgb16", 2, 16, 0, SPNG_FILTER_CHOICE_ALL},
        {"grey8", 0, 8, 0, SPNG_FILTER_CHOICE_ALL},        {"palette4", 3, 4, 0, SPNG_FILTER_CHOICE_ALL},
        {"rgba-interlaced", 6, 8, 1, SPNG_FILTER_CHOICE_ALL},
        {"rgba-large", 6, 8, 0, SPNG_FILTER_CHOICE_UP, 1032, 260, true},
    };
    for (const Seed& seed : seeds) writeSpng(dir, seed);
    writeOurs(dir);
    return 0;
}
