/*
 * Turns RGBA pixels into PNG files, either in full colour through stb or as one palette index per
 * pixel with the file assembled by hand. For the indexed form, Palette_Of proposes colours from
 * the pixels that are not fully transparent, a few averaging rounds refine them, and Put_Chunk
 * wraps each part of the file. Palette entry 0 is set aside for fully transparent pixels
 * throughout. Both writers refuse a buffer too small for the size and report failures through an
 * optional `error`.
 */
#include "engine/host/png_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wunused-function"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

using Rgba = std::array<uint8_t, 4>;

// Median cut: the box of colours with the widest spread is split at its median until there are `count`.
std::vector<Rgba> Palette_Of(const std::vector<Rgba>& colours, size_t count) {
    // A half-open range. The cuts never overlap, so sorting inside one leaves the others as they
    // were.
    struct Cut {
        size_t first, last;  // into `sorted`
    };
    std::vector<Rgba> sorted = colours;
    std::vector<Cut> cuts = {{0, sorted.size()}};
    // Returns the largest max-minus-min among the four channels and stores which channel has it;
    // on a tie the earlier channel stays.
    auto spread = [&](const Cut& c, int& channel) {
        int best = -1;
        for (int k = 0; k < 4; ++k) {
            uint8_t lo = 255, hi = 0;
            for (size_t i = c.first; i < c.last; ++i) lo = std::min(lo, sorted[i][k]), hi = std::max(hi, sorted[i][k]);
            if (hi - lo > best) best = hi - lo, channel = k;
        }
        return best;
    };
    while (cuts.size() < count) {
        size_t widest = 0;
        int widest_spread = 0, channel = 0;
        for (size_t i = 0; i < cuts.size(); ++i) {
            int k = 0;
            // A cut with a single entry cannot be split, so it counts as having no spread.
            const int s = cuts[i].last - cuts[i].first > 1 ? spread(cuts[i], k) : 0;
            if (s > widest_spread) widest_spread = s, widest = i, channel = k;
        }
        // Every cut now holds one repeated colour, so the palette may end up smaller than `count`.
        if (widest_spread == 0) break;
        const Cut c = cuts[widest];
        std::sort(sorted.begin() + static_cast<long>(c.first), sorted.begin() + static_cast<long>(c.last),
                  [channel](const Rgba& a, const Rgba& b) { return a[channel] < b[channel]; });
        // Halves by number of entries, not by value: 4 to 9 gives 4 to 6 and 6 to 9. A chosen cut
        // has at least two entries, so neither half is empty.
        const size_t middle = (c.first + c.last) / 2;
        cuts[widest] = {c.first, middle};
        cuts.push_back({middle, c.last});
    }
    std::vector<Rgba> palette;
    for (const Cut& c : cuts) {
        std::array<double, 4> sum = {0, 0, 0, 0};
        for (size_t i = c.first; i < c.last; ++i)
            for (int k = 0; k < 4; ++k) sum[k] += sorted[i][k];
        Rgba mean;
        for (int k = 0; k < 4; ++k) mean[k] = static_cast<uint8_t>(std::lround(sum[k] / double(c.last - c.first)));
        palette.push_back(mean);
    }
    return palette;
}

// Most significant byte first, as PNG stores its numbers: 540 becomes 00 00 02 1c.
void Put_U32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 255));
}

// The length counts `data` alone, while the checksum covers the four type characters as well.
void Put_Chunk(std::string& out, const char* type, const std::string& data) {
    // The CRC-32 remainder of each byte value, worked out on the first call and reused for later
    // chunks.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    Put_U32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    uint32_t crc = 0xffffffffu;
    for (unsigned char b : body) crc = table[(crc ^ b) & 255] ^ (crc >> 8);
    out += body;
    Put_U32(out, crc ^ 0xffffffffu);
}

}  // namespace

bool Write_Indexed_Png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, int colours,
                       std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        if (error) *error = path + ": no pixels to write";
        return false;
    }
    // Borrows the first pixel's colour; with an alpha of 0 it does not show.
    const Rgba clear = {rgba[0], rgba[1], rgba[2], 0};
    // Holds one entry per visible pixel, repeats included, so common colours weigh more in the
    // median cut and in the means.
    std::vector<Rgba> seen;
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i + 3] > 0) seen.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
    std::vector<Rgba> palette = {clear};
    // One place is taken by `clear`: 256 colours leave 255 for the cut, and the highest index,
    // 255, still fits in a byte.
    for (const Rgba& c : Palette_Of(seen, static_cast<size_t>(std::clamp(colours, 2, 256) - 1))) palette.push_back(c);
    // Starts at 1 so that a visible pixel never lands on the transparent entry. Alpha differences
    // count double: being off by 3 in red and 2 in alpha gives 9 + 2 * 4 = 17.
    auto nearest = [&](const uint8_t* p) {
        size_t best = 0;
        long best_d = -1;
        for (size_t i = 1; i < palette.size(); ++i) {
            long d = 0;
            for (int k = 0; k < 4; ++k) d += long(palette[i][k] - p[k]) * (palette[i][k] - p[k]) * (k == 3 ? 2 : 1);
            if (best_d < 0 || d < best_d) best_d = d, best = i;
        }
        return best;
    };
    // A few rounds of moving each colour to the mean of the pixels nearest it.
    for (int round = 0; round < 6; ++round) {
        // Four channel totals and, in the fifth place, the number of pixels. `nearest` sees the
        // palette by reference, so each round measures against the colours moved by the last one.
        std::vector<std::array<double, 5>> sums(palette.size(), {0, 0, 0, 0, 0});
        for (const Rgba& c : seen) {
            auto& sum = sums[nearest(c.data())];
            for (int k = 0; k < 4; ++k) sum[k] += c[k];
            sum[4] += 1;
        }
        // An entry that no pixel chose keeps its colour, which also avoids dividing by zero.
        for (size_t i = 1; i < palette.size(); ++i)
            if (sums[i][4] > 0)
                for (int k = 0; k < 4; ++k) palette[i][k] = static_cast<uint8_t>(std::lround(sums[i][k] / sums[i][4]));
    }
    std::string rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // no filter: an index's neighbour says little about it
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            rows.push_back(static_cast<char>(p[3] > 0 ? nearest(p) : 0));
        }
    }
    // Stored, not deflated: the page's download compresses the content as a whole (brotli, zopfli), and the
    // game reads the rows as they are.
    std::string packed = "\x78\x01";
    // Adler-32 over the unpacked rows, which the zlib format wants at the end. `b` must add the
    // `a` already updated: a single byte of 1 gives a = 2, b = 2.
    uint32_t a = 1, b = 0;
    for (unsigned char c : rows) a = (a + c) % 65521, b = (b + a) % 65521;
    // A stored block has a 16-bit length, so longer data is split. A 540 x 960 image has 541 * 960
    // = 519360 bytes of rows: seven full blocks and one of 60615.
    for (size_t at = 0; at < rows.size(); at += 65535) {
        const size_t length = std::min<size_t>(65535, rows.size() - at);
        // The lowest bit marks the last block, and the zero bits above it mean stored.
        packed.push_back(at + length == rows.size() ? 1 : 0);
        // The length and then its complement, low byte first, unlike PNG's own numbers: 60615 is
        // written c7 ec 38 13.
        packed += std::string{char(length & 255), char(length >> 8), char(~length & 255), char((~length >> 8) & 255)};
        packed.append(rows, at, length);
    }
    Put_U32(packed, b << 16 | a);
    std::string png = "\x89PNG\r\n\x1a\n", header, plte, trns;
    Put_U32(header, static_cast<uint32_t>(width));
    Put_U32(header, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x03\x00\x00\x00", 5);  // 8 bits, indexed, deflate, no filter choice, no interlace
    // PLTE has room for red, green and blue only, so the alphas go to tRNS in the same order.
    for (const Rgba& c : palette) plte += std::string{char(c[0]), char(c[1]), char(c[2])}, trns.push_back(char(c[3]));
    // Readers rely on this order: the palette before its alphas, and both before the pixel data.
    Put_Chunk(png, "IHDR", header);
    Put_Chunk(png, "PLTE", plte);
    Put_Chunk(png, "tRNS", trns);
    Put_Chunk(png, "IDAT", packed);
    Put_Chunk(png, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    if (!(out << png)) {
        if (error) *error = path + ": cannot be written";
        return false;
    }
    return true;
}

bool Write_Png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool bottom_up,
               std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        if (error) *error = path + ": no pixels to write";
        return false;
    }
    // Declared outside the branch because `data` may point into it until stb has finished.
    std::vector<uint8_t> rows;
    const uint8_t* data = rgba.data();
    if (bottom_up) {
        rows.resize(static_cast<size_t>(width) * height * 4);
        const size_t stride = static_cast<size_t>(width) * 4;
        // Row y comes from row height - 1 - y: with three rows, 0, 1, 2 are taken from 2, 1, 0.
        for (int y = 0; y < height; ++y)
            std::copy_n(rgba.data() + (height - 1 - y) * stride, stride, rows.data() + y * stride);
        data = rows.data();
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, data, width * 4)) {
        if (error) *error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace engine
