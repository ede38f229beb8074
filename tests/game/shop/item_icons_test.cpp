/*
 * Checks how the shop's icon index and atlas are read, how their items become icons to draw with,
 * and how the contrast of two colours is measured. A tiny real PNG is written to the temporary
 * directory and read back as bytes, then put into in-memory content beside a JSON index. The
 * faulty cases go through the reader alone, which reports into a list of faults. The good case
 * goes through registration and is then looked up by icon name, down to a single pixel.
 */
#include "game/shop/item_icons.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/content.h"
#include "engine/host/png_writer.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_internal.h"

namespace {

// The bytes of a PNG of two cells of 4 pixels side by side, the first red, the second blue.
std::string Two_Cell_Png() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            rgba.insert(rgba.end(), {uint8_t(x < 4 ? 255 : 0), 0, uint8_t(x < 4 ? 0 : 255), 255});
    const std::string path = ::testing::TempDir() + "item_icons_test.png";
    EXPECT_TRUE(engine::Write_Indexed_Png(path, 8, 4, rgba, 8));
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        // fread returns the number of bytes it got and 0 at the end, so a short last block is
        // appended at its true length.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    return bytes;
}

// Fits the picture: 2 columns of 4 pixels make its width of 8, and cell 1 begins at x = 4.
const std::string Good_Index =
    R"({"Cell_Pixels": 4, "Columns": 2, "Items": {"Red": {"Cell": 0}, "Blue": {"Cell": 1}}})";

// A designer's slip is named by file and key; what is sound of it is still read.
TEST(Item_Icons, A_Faulty_Index_Or_Atlas_Is_Named_By_File_And_Key_And_The_Sound_Items_Are_Read) {
    struct Case {
        const char* what;
        // An empty optional means that the file is not put into the content at all, which differs
        // from a file with wrong text.
        std::optional<std::string> index, atlas;
        const char* fault;  // the start of the one fault
        size_t items;       // read
    };
    const std::string png = Two_Cell_Png();
    // The picture holds cells 0 and 1 only. With 2 columns, cell 2 falls into a second row, y from
    // 4 to 8, below a picture 4 pixels high. With 3 columns it stays in the first row but spans x
    // from 8 to 12, past the width of 8. The two cases therefore test the two edges apart.
    const Case cases[] = {
        {"no index", std::nullopt, png, "content/shop/item_icons.json: missing", 0},
        {"an index that is no object", "[1, 2", png, "content/shop/item_icons.json: expected", 0},
        {"no size of cell", R"({"Columns": 2, "Items": {}})", png, "content/shop/item_icons.json: expected", 0},
        {"no atlas", Good_Index, std::nullopt, "content/shop/item_icons.png: missing", 0},
        {"an atlas that is no PNG", Good_Index, std::string("GIF89a"), "content/shop/item_icons.png: not a PNG", 0},
        {"an item without a cell",
         R"({"Cell_Pixels": 4, "Columns": 2, "Items": {"Red": {"Cell": 0}, "Bad": {"Turn": 3}}})", png,
         "content/shop/item_icons.json: Items: Bad: no \"Cell\"", 1},
        {"a cell past the atlas",
         R"({"Cell_Pixels": 4, "Columns": 2, "Items": {"Red": {"Cell": 0}, "Bad": {"Cell": 2}}})", png,
         "content/shop/item_icons.json: Items: Bad: Cell 2 lies outside content/shop/item_icons.png", 1},
        {"a column past the atlas",
         R"({"Cell_Pixels": 4, "Columns": 3, "Items": {"Red": {"Cell": 0}, "Bad": {"Cell": 2}}})", png,
         "content/shop/item_icons.json: Items: Bad: Cell 2 lies outside", 1},
    };
    for (const Case& c : cases) {
        engine::Memory_Content content;
        if (c.index) content.Put(Item_Icons_File, *c.index);
        if (c.atlas) content.Put(Item_Icons_Atlas_File, *c.atlas);
        std::vector<std::string> faults;
        const auto atlas = Read_Item_Icons(content, faults);
        // Stops the test here when the count is wrong, since the next line reads the first fault.
        ASSERT_EQ(faults.size(), 1u) << c.what;
        // rfind with position 0 can match only at the start, so this is a prefix test and the rest
        // of the message may vary.
        EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << c.what << ": " << faults[0];
        EXPECT_EQ(atlas ? atlas->Cells.size() : 0u, c.items) << c.what;
        if (c.items) {
            EXPECT_TRUE(atlas->Cells.count("Red")) << c.what;
        }
    }
}

// Each item's icon is its cell of the atlas, in the atlas's own colours.
TEST(Item_Icons, Each_Item_Is_Drawn_As_Its_Own_Cell_Of_The_Atlas) {
    engine::Memory_Content content;
    content.Put(Item_Icons_File, Good_Index);
    content.Put(Item_Icons_Atlas_File, Two_Cell_Png());
    std::vector<std::string> faults;
    ASSERT_TRUE(Register_Item_Icons(content, faults));
    EXPECT_TRUE(faults.empty());
    // u0 is the left edge of the cell as a share of the width: 0/8 for red, 4/8 for blue. The last
    // value is the blue byte expected in that cell.
    for (const auto& [item, u0, blue] : {std::tuple{"Red", 0.0f, 0}, std::tuple{"Blue", 0.5f, 255}}) {
        const engine::Alpha_Texture* texture = nullptr;
        const auto* parts = engine::Find_Icon(std::string("Item_") + item, texture);
        ASSERT_TRUE(parts && texture) << item;
        ASSERT_EQ(parts->size(), 1u) << item;
        const engine::Vec4 uv = parts->front().uv;
        EXPECT_EQ(uv, engine::Vec4(u0, 0, u0 + 0.5f, 1)) << item;
        EXPECT_EQ(texture->Channels, 4) << item;
        // Byte offset of a pixel in the top row, one to the right of the cell's left edge. For
        // Blue: 0.5 * 8 = 4, plus 1 is pixel 5, times 4 channels is byte 20, and its blue byte is
        // at 22.
        const size_t at = (static_cast<size_t>(uv.x * texture->Width) + 1) * 4;
        EXPECT_EQ(texture->Pixels[at + 2], blue) << item;
    }
    engine::Memory_Content none;
    EXPECT_FALSE(Register_Item_Icons(none, faults)) << "no index: not there yet";
}

// The ratio is (lighter + 0.05) / (darker + 0.05), so black and white give 1.05 / 0.05 = 21.
// Swapping the two colours must not change it, and equal colours give 1.
TEST(Item_Icons, Contrast_Ratio_Spans_One_To_Twenty_One) {
    EXPECT_NEAR(Contrast_Ratio(engine::Color(0, 0, 0, 1), engine::Color(1, 1, 1, 1)), 21.0f, 0.01f);
    EXPECT_NEAR(Contrast_Ratio(engine::Color(1, 1, 1, 1), engine::Color(0, 0, 0, 1)), 21.0f, 0.01f);
    EXPECT_NEAR(Contrast_Ratio(engine::Color(0.5f, 0.5f, 0.5f, 1), engine::Color(0.5f, 0.5f, 0.5f, 1)), 1.0f, 1e-5f);
}

}  // namespace
