// The silhouette kinds of the shop's item icons, drawn by the engine from distance shapes so the game ships
// no image files. One layer each (two for a pale icon, with its outline): the engine's icon atlas has room for
// a few dozen layers, and a single coloured silhouette reads well on the shop's buttons.
#include "game/shop/item_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/math/math.h"
#include "engine/ui/graphics.h"
#include "engine/ui/shape_distance.h"

namespace {

using engine::Vec2;
using Shape = std::function<float(Vec2)>;

using namespace engine::shape_distance;
float Mirror_X(Vec2 p, const std::function<float(Vec2)>& f) { return f(Vec2(std::fabs(p.x), p.y)); }

// ---- silhouettes of the slots ----

float Cap(Vec2 p) { return std::max(Circle(p, Vec2(0, -0.15f), 0.72f), -0.15f - p.y); }  // hair over a head
float Head_Hole(Vec2 p) { return Circle(p, Vec2(0, -0.3f), 0.45f); }

float Shirt(Vec2 p, float sleeve) {  // sleeve: 0 none, 1 short, 2 long
    float d = Box(p, Vec2(0, -0.1f), Vec2(0.42f, 0.62f), 0.08f);
    if (sleeve > 0) {
        // A long sleeve hangs steeper, so its cuff stays inside the square.
        const float length = sleeve > 1 ? 0.72f : 0.32f, spread = sleeve > 1 ? 0.5f : 0.7f;
        d = Union(d, Mirror_X(p, [&](Vec2 q) {
                      return Segment(q, Vec2(0.4f, 0.38f), Vec2(0.4f + length * spread, 0.38f - length), 0.16f);
                  }));
    } else {
        d = Subtract(d, Mirror_X(p, [](Vec2 q) { return Circle(q, Vec2(0.48f, 0.45f), 0.2f); }));
    }
    return Subtract(d, Circle(p, Vec2(0, 0.6f), 0.2f));  // neck
}

float Pants(Vec2 p, float length) {
    const float bottom = 0.55f - length;
    float d = Box(p, Vec2(0, 0.45f), Vec2(0.46f, 0.14f), 0.04f);
    d = Union(d, Mirror_X(p, [&](Vec2 q) {
                  return Box(q, Vec2(0.24f, (0.4f + bottom) / 2), Vec2(0.22f, (0.4f - bottom) / 2), 0.04f);
              }));
    return d;
}

float Figure(Vec2 p) {  // a whole suit: shirt and trousers
    float d = Box(p, Vec2(0, 0.32f), Vec2(0.34f, 0.4f), 0.08f);
    d = Union(d, Mirror_X(p, [](Vec2 q) { return Segment(q, Vec2(0.32f, 0.62f), Vec2(0.62f, 0.05f), 0.12f); }));
    d = Union(d, Mirror_X(p, [](Vec2 q) { return Box(q, Vec2(0.17f, -0.45f), Vec2(0.15f, 0.45f), 0.04f); }));
    return Subtract(d, Circle(p, Vec2(0, 0.76f), 0.16f));
}

float Shoe(Vec2 p, float height) {
    float d = Box(p, Vec2(0.1f, -0.42f), Vec2(0.78f, 0.22f), 0.2f);
    d = Union(d, Box(p, Vec2(-0.36f, -0.3f + height * 0.5f), Vec2(0.32f, 0.12f + height * 0.5f), 0.1f));
    return d;
}

float Star(Vec2 p, Vec2 c, float outer, float inner) {
    std::vector<Vec2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = (90 + i * 36) * engine::Deg_To_Rad, r = (i % 2) ? inner : outer;
        v.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return Polygon(p, v);
}

float Flame(Vec2 p, Vec2 c, float s) {
    const Vec2 q = (p - c) / s;
    return std::min(Circle(q, Vec2(0, -0.35f), 0.5f),
                    Polygon(q, {Vec2(-0.5f, -0.3f), Vec2(0.5f, -0.3f), Vec2(0.15f, 0.95f), Vec2(0, 0.4f),
                                Vec2(-0.2f, 0.8f)})) *
           s;
}

float Heart(Vec2 p, Vec2 c, float s) {
    const Vec2 q = (p - c) / s;
    const float lobes = std::min(Circle(q, Vec2(-0.42f, 0.25f), 0.48f), Circle(q, Vec2(0.42f, 0.25f), 0.48f));
    return std::min(lobes, Polygon(q, {Vec2(-0.86f, 0.12f), Vec2(0.86f, 0.12f), Vec2(0, -0.9f)})) * s;
}

float Stripes(Vec2 p, float slant, float gap) {  // bars across the unit square, cut to a disc
    const float u = p.y + p.x * slant;
    const float bar = std::fabs(std::fmod(u + 10.0f * gap, gap) - gap / 2) - gap * 0.22f;
    return std::max(bar, Circle(p, Vec2(0), 0.9f));
}

float Spots(Vec2 p, const std::vector<Vec2>& centres, float radius) {
    float d = 1;
    for (Vec2 c : centres) d = Union(d, Circle(p, c, radius));
    return d;
}
float Sole_Line(Vec2 p) { return Box(p, Vec2(0.1f, -0.52f), Vec2(0.8f, 0.035f)); }

// ---- the kinds an item's icon names ----

struct Params {
    float Sleeve = 1;              // Shirt kinds: 0 none, 1 short, 2 long
    float Length = 1.45f;          // Pants kinds: from the waistband down
    float Height = 0;              // Shoe kinds: of the shaft
    float Slant = 0, Gap = 0.42f;  // Stripes
};

struct Kind {
    std::function<float(Vec2, const Params&)> Shape;
    Vec2 Emblem_At = Vec2(0);  // where an emblem is cut out of it, and its size
    float Emblem_Size = 0.3f;
};

const Vec2 On_Waist(0, 0.45f), On_Chest(0, 0.35f), On_Shaft(-0.36f, 0.1f);

const std::map<std::string, Kind>& Kinds() {
    static const std::map<std::string, Kind> kinds = {
        // Hair and hats
        {"Cap", {[](Vec2 p, const Params&) { return Subtract(Cap(p), Head_Hole(p)); }}},
        {"Spiky_Hair", {[](Vec2 p, const Params&) {
             float d = Subtract(Cap(p), Head_Hole(p));
             for (float x : {-0.5f, -0.17f, 0.17f, 0.5f})
                 d = Union(d, Polygon(p, {Vec2(x - 0.2f, 0.4f), Vec2(x + 0.2f, 0.4f), Vec2(x, 0.95f)}));
             return d;
         }}},
        {"Mohawk", {[](Vec2 p, const Params&) {
             return Union(Box(p, Vec2(0, 0.35f), Vec2(0.16f, 0.6f), 0.1f),
                          Subtract(Cap(p), Circle(p, Vec2(0, -0.25f), 0.6f)));
         }}},
        {"Ponytail", {[](Vec2 p, const Params&) {
             return Union(Subtract(Cap(p), Head_Hole(p)), Segment(p, Vec2(0.6f, 0.1f), Vec2(0.8f, -0.7f), 0.17f));
         }}},
        {"Afro", {[](Vec2 p, const Params&) { return Subtract(Circle(p, Vec2(0, 0.1f), 0.9f), Head_Hole(p)); }}},
        {"Bun", {[](Vec2 p, const Params&) {
             return Union(Subtract(Cap(p), Head_Hole(p)), Circle(p, Vec2(0, 0.72f), 0.26f));
         }}},
        {"Long_Hair", {[](Vec2 p, const Params&) {
             return Subtract(Union(Cap(p), Box(p, Vec2(0, -0.35f), Vec2(0.72f, 0.5f), 0.15f)), Head_Hole(p));
         }}},
        {"Horned_Helmet", {[](Vec2 p, const Params&) {
             const float dome = std::max(Circle(p, Vec2(0, -0.2f), 0.62f), -p.y - 0.2f);
             return Union(dome, Mirror_X(p, [](Vec2 q) {
                              return Polygon(q, {Vec2(0.5f, -0.05f), Vec2(0.62f, 0.25f), Vec2(0.95f, 0.85f)});
                          }));
         }}},
        {"Crown", {[](Vec2 p, const Params&) {
             return Polygon(p, {Vec2(-0.8f, -0.55f), Vec2(0.8f, -0.55f), Vec2(0.85f, 0.55f), Vec2(0.45f, 0.05f),
                                Vec2(0, 0.7f), Vec2(-0.45f, 0.05f), Vec2(-0.85f, 0.55f)});
         }}},
        // Upper wear
        {"Shirt", {[](Vec2 p, const Params& k) { return Shirt(p, k.Sleeve); }, On_Chest, 0.22f}},
        {"Striped_Shirt", {[](Vec2 p, const Params& k) {
             return Subtract(Shirt(p, k.Sleeve), std::fabs(std::fmod(p.y + 2.0f, 0.36f) - 0.18f) - 0.05f);
         }}},
        {"Hoodie", {[](Vec2 p, const Params&) { return Union(Shirt(p, 2), Ring(p, Vec2(0, 0.62f), 0.24f, 0.08f)); }}},
        {"Flowered_Shirt", {[](Vec2 p, const Params& k) {
             return Subtract(
                 Shirt(p, k.Sleeve),
                 Spots(p, {Vec2(-0.2f, 0.25f), Vec2(0.18f, 0.0f), Vec2(-0.15f, -0.38f), Vec2(0.2f, -0.5f)}, 0.09f));
         }}},
        {"Zipped_Jacket",
         {[](Vec2 p, const Params&) { return Subtract(Shirt(p, 2), Box(p, Vec2(0, -0.1f), Vec2(0.03f, 0.62f))); }}},
        {"Puffer_Jacket", {[](Vec2 p, const Params&) {
             const float body = Union(Box(p, Vec2(0, -0.05f), Vec2(0.55f, 0.7f), 0.3f), Shirt(p, 2));
             return Subtract(body,
                             std::max(std::fabs(std::fmod(p.y + 2.1f, 0.42f) - 0.21f) - 0.025f, std::fabs(p.x) - 0.5f));
         }}},
        {"Cape", {[](Vec2 p, const Params&) {
             return Polygon(p, {Vec2(-0.3f, 0.8f), Vec2(0.3f, 0.8f), Vec2(0.85f, -0.85f), Vec2(0.3f, -0.7f),
                                Vec2(0, -0.88f), Vec2(-0.3f, -0.7f), Vec2(-0.85f, -0.85f)});
         }}},
        // Lower wear
        {"Pants", {[](Vec2 p, const Params& k) { return Pants(p, k.Length); }, On_Waist, 0.12f}},
        {"Track_Pants", {[](Vec2 p, const Params& k) {
             return Subtract(Pants(p, k.Length),
                             Mirror_X(p, [](Vec2 q) { return Box(q, Vec2(0.4f, -0.2f), Vec2(0.03f, 0.6f)); }));
         }}},
        {"Cargo_Pants", {[](Vec2 p, const Params& k) {
             return Union(Pants(p, k.Length),
                          Mirror_X(p, [](Vec2 q) { return Box(q, Vec2(0.5f, -0.25f), Vec2(0.1f, 0.16f), 0.03f); }));
         }}},
        {"Camo_Pants", {[](Vec2 p, const Params& k) {
             return Subtract(
                 Pants(p, k.Length),
                 Spots(p, {Vec2(-0.25f, 0.2f), Vec2(0.3f, -0.1f), Vec2(-0.22f, -0.55f), Vec2(0.25f, -0.7f)}, 0.1f));
         }}},
        {"Skirt", {[](Vec2 p, const Params&) {
             const float skirt =
                 Polygon(p, {Vec2(-0.45f, 0.5f), Vec2(0.45f, 0.5f), Vec2(0.75f, -0.5f), Vec2(-0.75f, -0.5f)});
             return Subtract(skirt, std::fabs(std::fmod(p.x + 2.0f, 0.3f) - 0.15f) - 0.025f);
         }}},
        // Suits
        {"Figure", {[](Vec2 p, const Params&) { return Figure(p); }, On_Chest, 0.22f}},
        {"Overalls",
         {[](Vec2 p, const Params&) { return Subtract(Figure(p), Box(p, Vec2(0, 0.5f), Vec2(0.2f, 0.12f), 0.04f)); }}},
        {"Tuxedo", {[](Vec2 p, const Params&) {
             const float bow = Union(Polygon(p, {Vec2(0, 0.55f), Vec2(-0.2f, 0.66f), Vec2(-0.2f, 0.44f)}),
                                     Polygon(p, {Vec2(0, 0.55f), Vec2(0.2f, 0.66f), Vec2(0.2f, 0.44f)}));
             return Subtract(Figure(p), bow);
         }}},
        {"Space_Suit", {[](Vec2 p, const Params&) {
             return Union(Figure(p), Subtract(Circle(p, Vec2(0, 0.8f), 0.2f), Circle(p, Vec2(0, 0.8f), 0.1f)));
         }}},
        // Shoes
        {"Shoe", {[](Vec2 p, const Params& k) { return Shoe(p, k.Height); }, On_Shaft, 0.2f}},
        {"Sneaker", {[](Vec2 p, const Params& k) { return Subtract(Shoe(p, k.Height), Sole_Line(p)); }}},
        {"Flipflop", {[](Vec2 p, const Params&) {
             return Union(Box(p, Vec2(0, -0.55f), Vec2(0.85f, 0.1f), 0.1f), Ring(p, Vec2(0.15f, -0.45f), 0.3f, 0.06f));
         }}},
        {"Roller_Skate", {[](Vec2 p, const Params& k) {
             return Union(Shoe(p, k.Height), Spots(p, {Vec2(-0.45f, -0.78f), Vec2(0.55f, -0.78f)}, 0.16f));
         }}},
        // Tattoos and foot effects
        {"Stripes", {[](Vec2 p, const Params& k) { return Stripes(p, k.Slant, k.Gap); }}},
        {"Dots", {[](Vec2 p, const Params&) {
             float d = 1;
             for (int i = -1; i <= 1; ++i)
                 for (int j = -1; j <= 1; ++j) d = Union(d, Circle(p, Vec2(i * 0.55f, j * 0.55f), 0.17f));
             return d;
         }}},
        {"Flames", {[](Vec2 p, const Params&) {
             return Union(Flame(p, Vec2(-0.4f, -0.2f), 0.55f), Flame(p, Vec2(0.35f, -0.05f), 0.75f));
         }}},
        {"Flame", {[](Vec2 p, const Params&) { return Flame(p, Vec2(0, -0.15f), 0.95f); }}},
        {"Tribal", {[](Vec2 p, const Params&) {
             float d = Box(p, Vec2(0), Vec2(0.9f, 0.12f));
             for (float x : {-0.6f, 0.0f, 0.6f}) {
                 d = Union(d, Polygon(p, {Vec2(x - 0.2f, 0.1f), Vec2(x + 0.2f, 0.1f), Vec2(x, 0.75f)}));
                 d = Union(d, Polygon(p, {Vec2(x - 0.2f, -0.1f), Vec2(x, -0.75f), Vec2(x + 0.2f, -0.1f)}));
             }
             return d;
         }}},
        {"Dust", {[](Vec2 p, const Params&) {
             return Union(
                 Union(Circle(p, Vec2(-0.4f, -0.2f), 0.35f), Circle(p, Vec2(0.1f, 0.1f), 0.45f)),
                 Union(Circle(p, Vec2(0.55f, -0.25f), 0.3f), Box(p, Vec2(0.05f, -0.4f), Vec2(0.75f, 0.15f), 0.15f)));
         }}},
        {"Sparkles", {[](Vec2 p, const Params&) {
             auto sparkle = [&](Vec2 c, float s) {
                 const Vec2 q = glm::abs(p - c) / s;
                 return (std::sqrt(q.x) + std::sqrt(q.y) - 1.0f) * s;  // near a distance along the points
             };
             return Union(sparkle(Vec2(-0.25f, 0.2f), 0.7f),
                          Union(sparkle(Vec2(0.55f, -0.45f), 0.4f), sparkle(Vec2(0.6f, 0.6f), 0.3f)));
         }}},
        {"Hearts", {[](Vec2 p, const Params&) {
             return Union(Heart(p, Vec2(-0.25f, 0.1f), 0.6f), Heart(p, Vec2(0.55f, -0.5f), 0.35f));
         }}},
        {"Rainbow", {[](Vec2 p, const Params&) {
             float d = 1;
             for (float r : {0.82f, 0.6f, 0.38f}) d = Union(d, Ring(p, Vec2(0, -0.4f), r, 0.08f));
             return std::max(d, -0.4f - p.y);
         }}},
    };
    return kinds;
}

const std::map<std::string, float Params::*> Number_Keys = {{"Sleeve", &Params::Sleeve},
                                                            {"Length", &Params::Length},
                                                            {"Height", &Params::Height},
                                                            {"Slant", &Params::Slant},
                                                            {"Gap", &Params::Gap}};

// Under a pale icon, so that it shows on its card.
const engine::Color Outline_Color(0.12f, 0.12f, 0.16f, 1);
constexpr float Outline_Width = 0.06f;

std::optional<engine::Color> Hex(const std::string& text) {
    if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return std::nullopt;
    const unsigned rgb = static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16));
    return engine::Color(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1);
}

// One entry, or the fault that keeps it out.
std::optional<Item_Icon> Read_Entry(const std::string& item, const nlohmann::json& entry, std::string& fault) {
    if (!entry.is_object()) return fault = "expected an object {\"Kind\": ..., \"Color\": \"#rrggbb\"}", std::nullopt;
    const auto kind_name = entry.find("Kind");
    if (kind_name == entry.end() || !kind_name->is_string()) return fault = "no \"Kind\"", std::nullopt;
    const auto kind = Kinds().find(kind_name->get<std::string>());
    if (kind == Kinds().end())
        return fault = "unknown icon kind \"" + kind_name->get<std::string>() + "\"", std::nullopt;
    Params params;
    std::optional<engine::Color> color;
    bool star = false;
    for (auto& [key, value] : entry.items()) {
        if (key == "Kind") continue;
        if (key == "Color") {
            if (!value.is_string() || !(color = Hex(value.get<std::string>())))
                return fault = "\"Color\" is not a colour \"#rrggbb\"", std::nullopt;
        } else if (key == "Emblem") {
            if (value != "Star") return fault = "unknown \"Emblem\" (only \"Star\")", std::nullopt;
            star = true;
        } else if (const auto number = Number_Keys.find(key); number != Number_Keys.end()) {
            if (!value.is_number()) return fault = "\"" + key + "\" is not a number", std::nullopt;
            params.*(number->second) = value.get<float>();
        } else {
            return fault = "unknown key \"" + key + "\"", std::nullopt;
        }
    }
    if (!color) return fault = "no \"Color\"", std::nullopt;
    const Kind& k = kind->second;
    Shape shape = [shape = k.Shape, params](Vec2 p) { return shape(p, params); };
    if (star)
        shape = [shape, k](Vec2 p) {
            return Subtract(shape(p), Star(p, k.Emblem_At, k.Emblem_Size, k.Emblem_Size * 0.4f));
        };
    Item_Icon icon{item, {}};
    if (Contrast_Ratio(*color, Item_Card_Color) < Item_Icon_Min_Contrast) {
        // Shrunk a little, so that with its outline it still fits its square.
        constexpr float fit = 0.85f;
        shape = [shape](Vec2 p) { return shape(p / fit) * fit; };
        icon.Layers.push_back({Outline_Color, [shape](Vec2 p) { return shape(p) - Outline_Width; }});
    }
    icon.Layers.push_back({*color, shape});
    return icon;
}

}  // namespace

float Contrast_Ratio(engine::Color a, engine::Color b) {
    auto luminance = [](engine::Color c) {
        auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<std::string> Item_Icon_Kinds() {
    std::vector<std::string> names;
    for (auto& [name, kind] : Kinds()) names.push_back(name);
    return names;
}

std::vector<Item_Icon> Read_Item_Icons(const std::string& text, std::vector<std::string>& faults) {
    const std::string file = std::string("content/") + Item_Icons_File;
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object()) {
        faults.push_back(file + ": not a JSON object of item names");
        return {};
    }
    std::vector<Item_Icon> icons;
    for (auto& [item, entry] : root.items()) {
        std::string fault;
        if (auto icon = Read_Entry(item, entry, fault))
            icons.push_back(std::move(*icon));
        else
            faults.push_back(file + ": " + item + ": " + fault);
    }
    return icons;
}

bool Register_Item_Icons(const engine::Content_Source& content, std::vector<std::string>& faults) {
    const std::optional<std::string> text = content.Read(Item_Icons_File);
    if (!text) return false;
    for (auto& icon : Read_Item_Icons(*text, faults))
        engine::Register_Icon("Item_" + icon.Item, std::move(icon.Layers));
    return true;
}

namespace {
// The shipped icons, read from the engine's content when an icon is first looked up.
[[maybe_unused]] const bool source_added = [] {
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
