// Pictures of the content, in the one form the tools write them: an indexed PNG (8 bits, a palette with its
// opacities) stored without compression, rows unfiltered. The page's download compresses it with the rest of
// the content, so it travels as small as a packed PNG, and reading it needs no inflater in the game.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/draw_list_2d.h"
#include "engine/ui/graphics.h"

namespace engine {
namespace {

uint32_t Big_Endian(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
}

}  // namespace

bool Decode_Png(const std::string& bytes, Alpha_Texture& out, std::string& error) {
    if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return error = "not a PNG picture", false;
    uint32_t width = 0, height = 0;
    std::string palette, opacity, stream;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t size = Big_Endian(bytes, at);
        if (size > bytes.size() - at - 12) return error = "not a PNG picture (a chunk runs past its end)", false;
        const std::string type = bytes.substr(at + 4, 4), data = bytes.substr(at + 8, size);
        at += 12 + size;
        if (type == "IHDR" && size == 13) {
            width = Big_Endian(data, 0), height = Big_Endian(data, 4);
            if (data.compare(8, 5, std::string("\x08\x03\x00\x00\x00", 5)) != 0)
                return error = "not an indexed PNG of 8 bits without interlace (tools/item_icons writes one)", false;
        } else if (type == "PLTE") {
            palette = data;
        } else if (type == "tRNS") {
            opacity = data;
        } else if (type == "IDAT") {
            stream += data;
        } else if (type == "IEND") {
            break;
        }
    }
    if (width == 0 || height == 0 || width > 4096 || height > 4096 || palette.empty() || palette.size() % 3)
        return error = "not a PNG picture (no size or no palette)", false;
    // A zlib stream of stored blocks: each a flag byte, its length and that length's complement, then the bytes.
    std::string rows;
    size_t at = 2;
    for (bool last = false; !last;) {
        if (stream.size() < 2 || at + 5 > stream.size() || (uint8_t(stream[at]) & 6) != 0)
            return error = "a PNG packed with deflate: pictures are read stored as they are (tools/item_icons)", false;
        last = uint8_t(stream[at]) & 1;
        const uint32_t length = uint8_t(stream[at + 1]) | uint32_t(uint8_t(stream[at + 2])) << 8;
        const uint32_t check = uint8_t(stream[at + 3]) | uint32_t(uint8_t(stream[at + 4])) << 8;
        if ((length ^ 0xffffu) != check || at + 5 + length > stream.size())
            return error = "not a PNG picture (a damaged block)", false;
        rows.append(stream, at + 5, length);
        at += 5 + length;
    }
    if (rows.size() != size_t(height) * (width + 1)) return error = "not a PNG picture (its rows do not fit it)", false;
    out.Width = int(width);
    out.Height = int(height);
    out.Channels = 4;
    out.Pixels.assign(size_t(width) * height * 4, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const size_t row = size_t(y) * (width + 1);
        if (rows[row] != 0)
            return error = "a PNG with filtered rows: pictures are read unfiltered (tools/item_icons)", false;
        for (uint32_t x = 0; x < width; ++x) {
            const size_t index = uint8_t(rows[row + 1 + x]);
            if (index * 3 + 2 >= palette.size()) return error = "not a PNG picture (an index past its palette)", false;
            uint8_t* p = &out.Pixels[(size_t(y) * width + x) * 4];
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(palette[index * 3 + k]);
            p[3] = index < opacity.size() ? uint8_t(opacity[index]) : 255;
        }
    }
    out.Version++;
    return true;
}

}  // namespace engine
