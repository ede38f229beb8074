/*
 * Checks a block of RGBA bytes against its stated size, flips its rows if asked and hands it to
 * stb_image_write, whose implementation is compiled in here as static functions. Failure returns
 * false and fills the error text when the caller gave one.
 */
#include "engine/host/png_writer.h"

#include <algorithm>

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

bool Write_Png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, bool bottom_up,
               std::string* error) {
    // Widening to size_t before multiplying avoids int overflow; a 2 by 3 image needs 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        if (error) *error = path + ": no pixels to write";
        return false;
    }
    // Declared outside the branch so that data still points at live memory when the encoder reads
    // it.
    std::vector<uint8_t> rows;
    const uint8_t* data = rgba.data();
    if (bottom_up) {
        rows.resize(static_cast<size_t>(width) * height * 4);
        const size_t stride = static_cast<size_t>(width) * 4;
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
