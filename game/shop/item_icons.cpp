// The shop's item icons: cells of the atlas tools/item_icons draws from the giant's pieces.
#include "game/shop/item_icons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/graphics.h"

// Gives the cell's corners as fractions of the texture. With 4 columns of 128 pixel cells on a 512
// by 256 texture, cell 5 is column 1 of row 1, so the result is 0.25, 0.5, 0.5, 1. A missing
// texture or a zero size gives an all-zero rectangle instead of a division by zero. The cell
// itself is not checked here; Read_Item_Icons does that when it fills Cells.
engine::Vec4 Item_Icon_Atlas::Uv(int cell) const {
    if (!Texture || Texture->Width <= 0 || Texture->Height <= 0 || Columns <= 0) return engine::Vec4(0);
    const float w = static_cast<float>(Texture->Width), h = static_cast<float>(Texture->Height);
    const float x = static_cast<float>((cell % Columns) * Cell_Pixels),
                y = static_cast<float>((cell / Columns) * Cell_Pixels);
    return engine::Vec4(x / w, y / h, (x + Cell_Pixels) / w, (y + Cell_Pixels) / h);
}

std::optional<Item_Icon_Atlas> Read_Item_Icons(const engine::Content_Source& content,
                                               std::vector<std::string>& faults) {
    const std::string index_file = std::string("content/") + Item_Icons_File;
    const std::optional<std::string> text = content.Read(Item_Icons_File);
    if (!text) {
        faults.push_back(index_file + ": missing (content/shop/make_shop_lists.py writes it)");
        return std::nullopt;
    }
    // Parsing without exceptions: broken JSON becomes a discarded value, which is not an object
    // and so ends in the shape fault below.
    const nlohmann::json index = nlohmann::json::parse(*text, nullptr, false);
    // A key that is absent or not an integer counts as 0, so the test for values of 0 or less
    // covers missing and bad keys alike.
    auto number = [&](const char* key) {
        const auto it = index.is_object() ? index.find(key) : index.end();
        return it != index.end() && it->is_number_integer() ? it->get<int>() : 0;
    };
    Item_Icon_Atlas atlas;
    atlas.Cell_Pixels = number("Cell_Pixels");
    atlas.Columns = number("Columns");
    // The order matters: Items may be indexed only once contains has found it, because operator[]
    // on a const json requires the key to exist.
    if (!index.is_object() || atlas.Cell_Pixels <= 0 || atlas.Columns <= 0 || !index.contains("Items") ||
        !index["Items"].is_object()) {
        faults.push_back(
            index_file +
            ": expected {\"Cell_Pixels\": n, \"Columns\": n, \"Items\": {item: {\"Cell\": n}}, \"Source\": "
            "...} (content/shop/make_shop_lists.py writes it)");
        return std::nullopt;
    }
    if (auto source = index.find("Source"); source != index.end() && source->is_string()) atlas.Source = *source;
    const std::string atlas_file = std::string("content/") + Item_Icons_Atlas_File;
    const std::optional<std::string> png = content.Read(Item_Icons_Atlas_File);
    auto texture = std::make_shared<engine::Alpha_Texture>();
    std::string error;
    if (!png) {
        faults.push_back(atlas_file + ": missing (make content draws it with tools/item_icons)");
        return std::nullopt;
    }
    if (!engine::Decode_Png(*png, *texture, error)) {
        faults.push_back(atlas_file + ": " + error + " (make content draws it anew with tools/item_icons)");
        return std::nullopt;
    }
    atlas.Texture = texture;
    // Whole cells the decoded picture holds: 512 by 256 pixels with 128 pixel cells give 4 * 2 =
    // 8. This also serves as the divisor check's partner: Cell_Pixels is known to be positive by
    // now.
    const int cells = (texture->Width / atlas.Cell_Pixels) * (texture->Height / atlas.Cell_Pixels);
    for (auto& [item, entry] : index["Items"].items()) {
        const auto cell = entry.is_object() ? entry.find("Cell") : entry.end();
        if (cell == entry.end() || !cell->is_number_integer()) {
            // The remainder test catches a column to the right of the picture. With Columns 5 on a
            // picture 4 cells wide, cell 4 is below 8 but stands in column 4, so it is refused.
            faults.push_back(index_file + ": Items: " + item + ": no \"Cell\"");
        } else if (cell->get<int>() < 0 || cell->get<int>() >= cells ||
                   cell->get<int>() % atlas.Columns >= texture->Width / atlas.Cell_Pixels) {
            faults.push_back(index_file + ": Items: " + item + ": Cell " + std::to_string(cell->get<int>()) +
                             " lies outside " + atlas_file + " (make content draws it anew)");
        } else {
            atlas.Cells[item] = cell->get<int>();
        }
    }
    return atlas;
}

bool Register_Item_Icons(const engine::Content_Source& content, std::vector<std::string>& faults) {
    // Asked first so that content without an index is no fault; Read_Item_Icons would report it as
    // missing. An index that is there but unusable still returns true, with its faults added and
    // no picture registered.
    if (!content.Read(Item_Icons_File)) return false;
    const std::optional<Item_Icon_Atlas> atlas = Read_Item_Icons(content, faults);
    if (!atlas) return true;
    for (auto& [item, cell] : atlas->Cells) engine::Register_Picture("Item_" + item, atlas->Texture, atlas->Uv(cell));
    return true;
}

// The lighter colour always goes on top, so the order of the arguments does not matter. White on
// black gives 1.05 / 0.05 = 21, two equal colours give 1. Alpha plays no part.
float Contrast_Ratio(engine::Color a, engine::Color b) {
    auto luminance = [](engine::Color c) {
        auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

namespace {
// The shipped icons, read from the engine's content when an icon is first looked up.
[[maybe_unused]] const bool source_added = [] {
    // Only the registration runs during static initialisation. Whatever needs the engine waits
    // inside the callback, which returns false while there is no engine or no content.
    engine::Add_Icon_Source([] {
        if (!engine::Engine::Exists() || !engine::Engine::Current().Has_Content()) return false;
        std::vector<std::string> faults;
        const bool read = Register_Item_Icons(engine::Engine::Current().Content(), faults);
        for (const auto& fault : faults) engine::Log_Warning(fault);
        return read;
    });
    return true;
}();
}  // namespace
