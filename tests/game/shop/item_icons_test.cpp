#include "game/shop/item_icons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A designer's slip is named by file and item, and keeps only that item's icon out.
TEST(Item_Icons, A_Faulty_Entry_Is_Named_By_File_And_Item_And_The_Others_Are_Read) {
    struct Case {
        const char* entry;
        const char* fault;
    };
    const Case cases[] = {
        {R"({"Kind": "Tophat", "Color": "#112233"})", "unknown icon kind \"Tophat\""},
        {R"({"Color": "#112233"})", "no \"Kind\""},
        {R"({"Kind": "Shirt", "Sleve": 2, "Color": "#112233"})", "unknown key \"Sleve\""},
        {R"({"Kind": "Shirt", "Sleeve": "long", "Color": "#112233"})", "\"Sleeve\" is not a number"},
        {R"({"Kind": "Shirt", "Color": "blue"})", "\"Color\" is not a colour"},
        {R"({"Kind": "Shirt"})", "no \"Color\""},
        {R"({"Kind": "Shirt", "Emblem": "Moon", "Color": "#112233"})", "unknown \"Emblem\""},
        {R"("Shirt")", "expected an object"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> faults;
        const std::string text =
            std::string(R"({"Good": {"Kind": "Cap", "Color": "#3b2a20"}, "Bad": )") + c.entry + "}";
        const auto icons = Read_Item_Icons(text, faults);
        ASSERT_EQ(faults.size(), 1u) << c.entry;
        EXPECT_EQ(faults[0].rfind("content/shop/item_icons.json: Bad: ", 0), 0u) << faults[0];
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
        ASSERT_EQ(icons.size(), 1u) << c.entry;
        EXPECT_EQ(icons[0].Item, "Good");
    }
    std::vector<std::string> faults;
    EXPECT_TRUE(Read_Item_Icons("[1, 2", faults).empty());
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("content/shop/item_icons.json"), std::string::npos);
}

// A pale icon (a white shirt) would vanish on its white card: it gets a dark outline under it; a dark one
// stays a single layer.
TEST(Item_Icons, A_Pale_Icon_Gets_An_Outline_That_Shows_On_Its_Card) {
    std::vector<std::string> faults;
    const auto icons = Read_Item_Icons(
        R"({"White": {"Kind": "Shirt", "Color": "#f8f9fa"}, "Dark": {"Kind": "Shirt", "Color": "#111111"}})", faults);
    ASSERT_TRUE(faults.empty());
    ASSERT_EQ(icons.size(), 2u);
    for (const auto& icon : icons) {
        const bool pale = icon.Item == "White";
        ASSERT_EQ(icon.Layers.size(), pale ? 2u : 1u) << icon.Item;
        EXPECT_GE(Contrast_Ratio(icon.Layers.front().Color, Item_Card_Color), Item_Icon_Min_Contrast) << icon.Item;
        // The outline is the silhouette grown: below the shirt's hem, a band only the outline covers.
        bool band = false;
        for (float y = -1; y < 0; y += 0.01f)
            band = band || (icon.Layers.front().Distance(engine::Vec2(0, y)) < 0 &&
                            icon.Layers.back().Distance(engine::Vec2(0, y)) > 0);
        EXPECT_EQ(band, pale) << icon.Item;
    }
}

TEST(Item_Icons, Contrast_Ratio_Spans_One_To_Twenty_One) {
    EXPECT_NEAR(Contrast_Ratio(engine::Color(0, 0, 0, 1), engine::Color(1, 1, 1, 1)), 21.0f, 0.01f);
    EXPECT_NEAR(Contrast_Ratio(engine::Color(1, 1, 1, 1), engine::Color(0, 0, 0, 1)), 21.0f, 0.01f);
    EXPECT_NEAR(Contrast_Ratio(engine::Color(0.5f, 0.5f, 0.5f, 1), engine::Color(0.5f, 0.5f, 0.5f, 1)), 1.0f, 1e-5f);
}

}  // namespace
