#pragma once
// The shop's item icons ("Item_" + item name): pictures of the items as the giant wears them, drawn from
// his own pieces into one atlas (content/shop/item_icons.png, by tools/item_icons, which `make content`
// runs). The atlas's index (content/shop/item_icons.json, written by content/shop/make_shop_lists.py from
// the catalogue) gives each item's cell and what the atlas must be drawn from ("Source").
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {
class Content_Source;
struct Alpha_Texture;
}  // namespace engine

inline constexpr const char* Item_Icons_File = "shop/item_icons.json";
inline constexpr const char* Item_Icons_Atlas_File = "shop/item_icons.png";
// The "Source" of the index the atlas was last drawn from (tools/item_icons writes it with the atlas).
inline constexpr const char* Item_Icons_Drawn_File = "shop/item_icons_drawn.txt";
// The item cards behind the icons (content/shop/make_shop_screens.py), and the least contrast an icon's rim
// keeps with its card.
inline const engine::Color Item_Card_Color(1, 1, 1, 1);
inline constexpr float Item_Icon_Min_Contrast = 3.0f;

struct Item_Icon_Atlas {
    std::shared_ptr<engine::Alpha_Texture> Texture;  // 4 channels
    int Cell_Pixels = 0, Columns = 0;
    std::map<std::string, int> Cells;  // item name: its cell, row by row from the top left
    std::string Source;                // what the index says the atlas is drawn from
    engine::Vec4 Uv(int cell) const;   // u0, v0, u1, v1
};

// Reads the index and the atlas it names. Each fault is a line naming the file and the key; an item whose
// cell lies outside the atlas is left out, the others are read. Nullopt when there is no atlas to draw from.
std::optional<Item_Icon_Atlas> Read_Item_Icons(const engine::Content_Source& content, std::vector<std::string>& faults);
// Registers every item's icon of the content's atlas, adding its faults; false when the content has no index.
bool Register_Item_Icons(const engine::Content_Source& content, std::vector<std::string>& faults);
// The contrast ratio of two colours as screens show them (1 to 21).
float Contrast_Ratio(engine::Color a, engine::Color b);
