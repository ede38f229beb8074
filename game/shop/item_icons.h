#pragma once
// The shop's item icons ("Item_" + item name). What each item shows is content: a silhouette kind, its
// parameters and its colour (content/shop/item_icons.json, written by content/shop/make_shop_lists.py from the
// catalogue and the colours of the items' wear pieces). The kinds are drawn here, from distance shapes.
#include <string>
#include <vector>

#include "engine/ui/graphics.h"

namespace engine {
class Content_Source;
}

inline constexpr const char* Item_Icons_File = "shop/item_icons.json";
// The item cards behind the icons (content/shop/make_shop_screens.py), and the least contrast an icon's edge
// keeps with its card or with the layer under it: a paler icon gets a dark outline.
inline const engine::Color Item_Card_Color(1, 1, 1, 1);
inline constexpr float Item_Icon_Min_Contrast = 3.0f;

struct Item_Icon {
    std::string Item;
    std::vector<engine::Icon_Layer> Layers;  // bottom first
};

// Faults name the file and the item's key; a faulty entry is left out, the others are read.
std::vector<Item_Icon> Read_Item_Icons(const std::string& text, std::vector<std::string>& faults);
// Reads Item_Icons_File from the content and registers every icon it describes, adding its faults; false
// when the content has no such file.
bool Register_Item_Icons(const engine::Content_Source& content, std::vector<std::string>& faults);
std::vector<std::string> Item_Icon_Kinds();
// The contrast ratio of two colours as screens show them (1 to 21).
float Contrast_Ratio(engine::Color a, engine::Color b);
