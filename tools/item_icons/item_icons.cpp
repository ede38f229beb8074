// item_icons: draws every shop item's icon from what the giant wears for it, into one atlas.
//
//     item_icons [CONTENT_DIR]      (default: the built content)
//
// Reads the atlas's index (shop/item_icons.json, written by content/shop/make_shop_lists.py: each item's
// cell and the side it is seen from) and, for each item, puts the giant's pieces of that item on him and
// draws them, with the parts of him they hang on and nothing else, offscreen through EGL: twice, over black
// and over white, so each pixel's cover is known, at four times the cell's size and then averaged down. A
// dark rim around each icon keeps a pale item readable on any card. Writes shop/item_icons.png and, beside
// it, the index's "Source" it was drawn from (shop/item_icons_drawn.txt: the content checks compare the two).
// Exit status 0 when written, 1 on a fault in the content, 2 when there is no offscreen renderer here.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/host/app_start.h"
#include "engine/host/headless_host.h"
#include "engine/host/offscreen.h"
#include "engine/host/png_writer.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "game/player/wear_item.h"
#include "game/shop/item_icons.h"

namespace {

using json = nlohmann::json;
using engine::Vec3;

constexpr int Supersample = 4;
constexpr float Field_Of_View = 18, Pitch = 12;  // degrees: a narrow view, from a little above
constexpr float Margin = 1.12f;                  // of the item's reach, around it in its cell
const engine::Color Rim(0.12f, 0.12f, 0.16f, 1);
constexpr float Rim_Pixels = 1.6f;  // of the cell
constexpr int Colours = 128;        // of the atlas, the clear one with them: none of the items' colours is lost

struct Item {
    std::string name;
    int cell = 0;
    float turn = 20;    // degrees from his front, towards his left
    std::string mount;  // only the pieces on this part of him; empty: every piece
};

engine::Object* Mount_Of(engine::Object& piece) {
    engine::Object* at = piece.Parent();
    return at && at->Name == "Wardrobe" ? at->Parent() : at;
}

// What is drawn for an item: its pieces, and the part of the giant each hangs on without what hangs on that.
std::vector<engine::Object*> Drawn_For(engine::Object& giant, const Item& item) {
    std::vector<engine::Object*> drawn;
    std::set<engine::Object*> mounts;
    for (auto* piece : giant.Get_Components_In_Children<Wear_Item>(true)) {
        if (piece->Owner().Name != item.name) continue;
        engine::Object* mount = Mount_Of(piece->Owner());
        if (!mount || (!item.mount.empty() && mount->Name != item.mount)) continue;
        mounts.insert(mount);
        std::vector<engine::Object*> open = {&piece->Owner()};
        while (!open.empty()) {
            engine::Object* o = open.back();
            open.pop_back();
            drawn.push_back(o);
            for (engine::Object* child : o->Children()) open.push_back(child);
        }
    }
    for (engine::Object* mount : mounts) {
        std::vector<engine::Object*> open = {mount};
        while (!open.empty()) {
            engine::Object* o = open.back();
            open.pop_back();
            drawn.push_back(o);
            for (engine::Object* child : o->Children()) {
                const bool other = child->Name == "Wardrobe" || child->Get_Component<Wear_Item>() ||
                                   child->Get_Component<engine::Rigidbody>();
                if (!other) open.push_back(child);
            }
        }
    }
    return drawn;
}

struct Box {
    Vec3 lo = Vec3(1e9f), hi = Vec3(-1e9f);
    void Add(Vec3 p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
    bool Empty() const { return lo.x > hi.x; }
};

// Draws the frame over `background` and reads it back (rows from the top).
bool Draw(engine::Camera& camera, engine::Color background, int side, std::vector<uint8_t>& rgba, std::string& error) {
    camera.Background = background;
    std::vector<uint8_t> bottom_up;
    if (!engine::Draw_Frame_Offscreen(engine::Build_Frame(side, side), bottom_up, &error)) return false;
    rgba.resize(bottom_up.size());
    const size_t stride = static_cast<size_t>(side) * 4;
    for (int y = 0; y < side; ++y)
        std::copy_n(bottom_up.data() + (side - 1 - y) * stride, stride, rgba.data() + y * stride);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : engine::Default_Content_Dir();
    engine::Engine engine;
    engine::Headless_Host host(engine, 60);
    engine.Set_Content(std::make_shared<engine::Directory_Content>(dir));
    engine::Install_Modules(engine);
    std::string error;
    if (!engine.Load_Manifest(&error)) {
        std::fprintf(stderr, "item_icons: %s\n", error.c_str());
        return 1;
    }
    const std::string index_file = dir + "/" + Item_Icons_File;
    const auto text = engine.Content().Read(Item_Icons_File);
    const json index = text ? json::parse(*text, nullptr, false) : json();
    if (!index.is_object() || !index.contains("Items") || !index["Items"].is_object()) {
        std::fprintf(stderr, "item_icons: %s: no \"Items\" (run content/shop/make_shop_lists.py)\n",
                     index_file.c_str());
        return 1;
    }
    const int cell = index.value("Cell_Pixels", 64), columns = index.value("Columns", 8);
    std::vector<Item> items;
    for (auto& [name, entry] : index["Items"].items())
        items.push_back({name, entry.value("Cell", 0), entry.value("Turn", 20.0f), entry.value("Mount", "")});
    int rows = 0;
    for (const Item& item : items) rows = std::max(rows, item.cell / columns + 1);
    const int width = cell * columns, height = cell * std::max(rows, 1), side = cell * Supersample;
    std::vector<uint8_t> atlas(static_cast<size_t>(width) * height * 4, 0);
    for (size_t i = 0; i < atlas.size(); i += 4) atlas[i] = atlas[i + 1] = atlas[i + 2] = 30;  // the rim's, faded out

    engine.New_Runtime_Scene("Item_Icons");
    engine::Object* light = engine::Create_Object("Light");
    light->Add_Component<engine::Directional_Light>()->Shadow_Strength = 0;
    engine::Object* eye = engine::Create_Object("Eye");
    auto* camera = eye->Add_Component<engine::Camera>();
    camera->Field_Of_View = Field_Of_View;
    camera->Clear = engine::Camera::Clear_Mode::Background_Color;

    int faults = 0;
    for (const Item& item : items) {
        engine::Object* giant = engine.Instantiate("Giant", nullptr, &error);
        if (!giant) {
            std::fprintf(stderr, "item_icons: %s\n", error.c_str());
            return 1;
        }
        host.Run_Frames(1);
        const std::vector<engine::Object*> drawn = Drawn_For(*giant, item);
        if (drawn.empty()) {
            std::fprintf(
                stderr,
                "item_icons: %s: Items: %s: the giant has no piece named like it%s%s (content/shop/make_wardrobe.py)\n",
                index_file.c_str(), item.name.c_str(), item.mount.empty() ? "" : " on ", item.mount.c_str());
            ++faults;
            engine::Destroy(giant);
            continue;
        }
        for (engine::Object* o : drawn)
            if (o->Get_Component<Wear_Item>()) o->Set_Active(true);
        const std::set<engine::Object*> keep(drawn.begin(), drawn.end());
        Box box;
        for (auto* r : giant->Get_Components_In_Children<engine::Mesh_Renderer>(true)) {
            if (!keep.count(&r->Owner())) {
                r->Set_Enabled(false);
                continue;
            }
            const engine::Mesh& mesh = r->Current_Mesh();
            const engine::Mat4 m = r->Mesh_Matrix();
            for (int c = 0; c < 8; ++c)
                box.Add(Vec3(m * engine::Vec4(c & 1 ? mesh.Bounds_Max.x : mesh.Bounds_Min.x,
                                              c & 2 ? mesh.Bounds_Max.y : mesh.Bounds_Min.y,
                                              c & 4 ? mesh.Bounds_Max.z : mesh.Bounds_Min.z, 1)));
        }
        std::vector<engine::Particle_System*> trails;
        for (auto* p : giant->Get_Components_In_Children<engine::Particle_System>(true)) {
            if (!keep.count(&p->Owner()))
                p->Set_Enabled(false);
            else
                trails.push_back(p);
        }
        if (!trails.empty()) host.Run_Seconds(0.8);  // the trail's first puffs, framed where they are
        for (auto* p : trails)
            for (const auto& particle : p->Particles()) {
                engine::Color tint;
                float size = 0;
                p->Appearance(particle, tint, size);
                if (size <= 0 || tint.a <= 0) continue;
                box.Add(p->World_Position(particle) - Vec3(size * 0.5f));
                box.Add(p->World_Position(particle) + Vec3(size * 0.5f));
            }
        if (box.Empty()) {
            std::fprintf(stderr, "item_icons: %s: Items: %s: its pieces draw nothing\n", index_file.c_str(),
                         item.name.c_str());
            ++faults;
            engine::Destroy(giant);
            host.Run_Frames(1);
            continue;
        }
        const Vec3 centre = (box.lo + box.hi) * 0.5f;
        const float reach = glm::length(box.hi - box.lo) * 0.5f * Margin;
        const float yaw = (180 - item.turn) * engine::Deg_To_Rad, pitch = Pitch * engine::Deg_To_Rad;
        const Vec3 forward(std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw));
        const float distance = reach / std::sin(Field_Of_View * 0.5f * engine::Deg_To_Rad);
        eye->Set_Position(centre - forward * distance);
        eye->Set_Rotation(glm::angleAxis(yaw, Vec3(0, 1, 0)) * glm::angleAxis(pitch, Vec3(1, 0, 0)));
        // Lit from above the view and a little to its left, whichever side of him it looks at.
        light->Set_Rotation(eye->Rotation() * glm::angleAxis(35 * engine::Deg_To_Rad, Vec3(1, 0, 0)) *
                            glm::angleAxis(-25 * engine::Deg_To_Rad, Vec3(0, 1, 0)));
        camera->Near = std::max(0.01f, distance - reach * 2);
        camera->Far = distance + reach * 2;
        host.Run_Frames(1);

        std::vector<uint8_t> black, white;
        if (!Draw(*camera, engine::Color(0, 0, 0, 1), side, black, error) ||
            !Draw(*camera, engine::Color(1, 1, 1, 1), side, white, error)) {
            std::fprintf(stderr, "item_icons: no offscreen renderer here (%s); the checked-in atlas stays\n",
                         error.c_str());
            return 2;
        }
        // Each cell pixel: the average of its samples, its colour weighted by cover.
        std::vector<float> cover(static_cast<size_t>(cell) * cell), colour(static_cast<size_t>(cell) * cell * 3);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                float a = 0, rgb[3] = {0, 0, 0};
                for (int sy = 0; sy < Supersample; ++sy)
                    for (int sx = 0; sx < Supersample; ++sx) {
                        const size_t at = (static_cast<size_t>(y * Supersample + sy) * side + x * Supersample + sx) * 4;
                        float alpha = 0;
                        for (int c = 0; c < 3; ++c) alpha += 1 - (white[at + c] - black[at + c]) / 255.0f;
                        alpha = std::clamp(alpha / 3, 0.0f, 1.0f);
                        a += alpha;
                        for (int c = 0; c < 3; ++c) rgb[c] += black[at + c] / 255.0f;  // premultiplied
                    }
                const size_t p = static_cast<size_t>(y) * cell + x;
                cover[p] = a / (Supersample * Supersample);
                for (int c = 0; c < 3; ++c) colour[p * 3 + c] = rgb[c] / (Supersample * Supersample);
            }
        // The rim: the cover grown by a disc, drawn under the icon.
        const int reach_px = static_cast<int>(std::ceil(Rim_Pixels));
        const int cx = (item.cell % columns) * cell, cy = (item.cell / columns) * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                float rim = 0;
                for (int dy = -reach_px; dy <= reach_px; ++dy)
                    for (int dx = -reach_px; dx <= reach_px; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u < 0 || v < 0 || u >= cell || v >= cell) continue;
                        const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                        const float weight = std::clamp(Rim_Pixels + 0.5f - d, 0.0f, 1.0f);
                        // Solid under faint puffs too: a third covered is enough to be rimmed.
                        rim = std::max(rim, std::min(1.0f, 3 * cover[static_cast<size_t>(v) * cell + u]) * weight);
                    }
                const size_t p = static_cast<size_t>(y) * cell + x;
                const float a = cover[p] + rim * (1 - cover[p]);
                uint8_t* out = &atlas[(static_cast<size_t>(cy + y) * width + cx + x) * 4];
                if (a <= 0) continue;
                for (int c = 0; c < 3; ++c) {
                    const float rim_c = c == 0 ? Rim.r : c == 1 ? Rim.g : Rim.b;
                    const float v = (colour[p * 3 + c] + rim_c * rim * (1 - cover[p])) / a;
                    out[c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
                }
                out[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
            }
        engine::Destroy(giant);
        host.Run_Frames(1);
    }
    if (faults) return 1;
    const std::string png = dir + "/" + Item_Icons_Atlas_File;
    if (!engine::Write_Indexed_Png(png, width, height, atlas, Colours, &error)) {
        std::fprintf(stderr, "item_icons: %s\n", error.c_str());
        return 1;
    }
    std::ofstream(dir + "/" + Item_Icons_Drawn_File) << index.value("Source", "") << "\n";
    std::printf("item_icons: %zu icons drawn into %s\n", items.size(), png.c_str());
    return 0;
}
