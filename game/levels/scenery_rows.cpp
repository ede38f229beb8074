/*
 * Scatters scenery pieces along a strip, on either side of x = 0, when the component awakes. A row
 * walks from Start_Z towards End_Z once per enabled side, drawing piece, offset, turn and scale
 * from one seeded generator, and passes over places that overlap a keep-clear circle or an earlier
 * piece with a reach. The draws share one state, so adding, removing or reordering a draw changes
 * the layout from there on.
 */
#include "game/levels/scenery_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

ZORV_RECORD(Scenery_Row) {
    Field("Pieces", &Scenery_Row::Pieces);
    Field("Near", &Scenery_Row::Near);
    Field("Far", &Scenery_Row::Far);
    Field("Step", &Scenery_Row::Step);
    Field("Step_Jitter", &Scenery_Row::Step_Jitter);
    Field("Left", &Scenery_Row::Left);
    Field("Right", &Scenery_Row::Right);
    Field("Face_Road", &Scenery_Row::Face_Road);
    Field("Turn", &Scenery_Row::Turn);
    Field("Scale_Min", &Scenery_Row::Scale_Min);
    Field("Scale_Max", &Scenery_Row::Scale_Max);
    Field("Reach", &Scenery_Row::Reach);
}
ZORV_RECORD(Scenery_Keep_Clear) {
    Field("X", &Scenery_Keep_Clear::X);
    Field("Z", &Scenery_Keep_Clear::Z);
    Field("Reach", &Scenery_Keep_Clear::Reach);
}
ZORV_COMPONENT(Scenery_Rows, 0) {
    Field("Rows", &Scenery_Rows::Rows);
    Field("Keep_Clear", &Scenery_Rows::Keep_Clear);
    Field("Start_Z", &Scenery_Rows::Start_Z);
    Field("End_Z", &Scenery_Rows::End_Z);
    Field("Ground_Y", &Scenery_Rows::Ground_Y);
    Field("Seed", &Scenery_Rows::Seed);
}

namespace {
constexpr int Max_Pieces = 2000;  // a row with a tiny step stops here
}

float Scenery_Rows::Next() {
    // xorshift32: the same numbers on every compiler and library.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void Scenery_Rows::Awake() {
    state_ = static_cast<uint32_t>(Seed) * 2654435761u + 1u;
    // Zero would stay zero under the shifts and xors, and every draw would then be 0.
    if (state_ == 0) state_ = 1;
    auto& engine = engine::Engine::Current();
    struct Taken {
        float x, z, reach;
    };
    // Pieces with a reach, by square of the ground: two that overlap are less than twice the widest reach
    // apart, so a piece only looks at its own square and the eight around it (the level's load stays
    // linear in its pieces).
    float widest = 0;
    for (const Scenery_Row& row : Rows) widest = std::max(widest, row.Reach);
    for (const Scenery_Keep_Clear& place : Keep_Clear) widest = std::max(widest, place.Reach);
    // With a widest reach of 2 a square is 5 wide, more than the 4 within which two pieces can
    // overlap; the 0.01 floor avoids dividing by zero when nothing has a reach.
    const float square = std::max(widest, 0.01f) * 2.5f;
    std::unordered_map<std::int64_t, std::vector<Taken>> taken;
    auto square_of = [square](float v) { return static_cast<std::int64_t>(std::floor(v / square)); };
    // Two squares that share a key only add candidates, since the distance test below still
    // decides.
    auto key = [](std::int64_t sx, std::int64_t sz) { return sx * 1000003 + sz; };
    for (const Scenery_Keep_Clear& place : Keep_Clear)
        taken[key(square_of(place.X), square_of(place.Z))].push_back({place.X, place.Z, place.Reach});
    // Counts over all rows and both sides, so Max_Pieces caps the whole component.
    int placed = 0;
    for (size_t r = 0; r < Rows.size(); ++r) {
        const Scenery_Row& row = Rows[r];
        if (row.Pieces.empty()) continue;
        if (row.Step <= 0.01f) {
            engine::Log_Warning("Scenery_Rows: " + Owner().Path() + ": row " + std::to_string(r) +
                                " has no step; it is left out");
            continue;
        }
        for (const float side : {-1.0f, 1.0f}) {
            if ((side < 0 && !row.Left) || (side > 0 && !row.Right)) continue;
            // A Step of 10 with a jitter of 0.2 advances 8 to 12. Step_Jitter must stay below 1,
            // or z could stand still or move back.
            for (float z = Start_Z + Next() * row.Step; z < End_Z && placed < Max_Pieces;
                 z += row.Step * (1 + row.Step_Jitter * (Next() * 2 - 1))) {
                // A draw of 0.5 among three names gives index 1; the min guards against the
                // product rounding up to the size.
                const std::string& piece =
                    row.Pieces[std::min(row.Pieces.size() - 1, static_cast<size_t>(Next() * row.Pieces.size()))];
                const float x = side * (row.Near + (row.Far - row.Near) * Next());
                // Face_Road takes no draw, so switching it shifts the numbers that follow.
                const float turn = row.Face_Road ? (side < 0 ? 90.0f : -90.0f) : row.Turn * Next();
                const engine::Vec3 scale = row.Scale_Min + (row.Scale_Max - row.Scale_Min) * Next();
                // A row with no reach is neither tested nor recorded, so its pieces may overlap
                // others and the keep-clear places.
                if (row.Reach > 0) {
                    const std::int64_t sx = square_of(x), sz = square_of(z);
                    bool clear = true;
                    for (std::int64_t i = sx - 1; i <= sx + 1 && clear; ++i)
                        for (std::int64_t j = sz - 1; j <= sz + 1 && clear; ++j) {
                            const auto near = taken.find(key(i, j));
                            if (near == taken.end()) continue;
                            // Touching counts as clear: reaches 2 and 3 at a distance of exactly 5
                            // pass.
                            clear = std::all_of(near->second.begin(), near->second.end(), [&](const Taken& t) {
                                const float dx = x - t.x, dz = z - t.z, d = row.Reach + t.reach;
                                return dx * dx + dz * dz >= d * d;
                            });
                        }
                    if (!clear) continue;
                    taken[key(sx, sz)].push_back({x, z, row.Reach});
                }
                std::string error;
                engine::Object* o = engine.Instantiate(piece, &Owner(), &error);
                if (!o) {
                    engine::Log_Warning("Scenery_Rows: " + Owner().Path() + ": " + error);
                    return;  // one line for a missing piece, not one per place
                }
                o->Set_Local_Position(engine::Vec3(x, Ground_Y, z));
                o->Set_Local_Euler_Angles(engine::Vec3(0, turn, 0));
                o->Set_Local_Scale(scale);
                // Places passed over above never get here, so they do not use up Max_Pieces.
                ++placed;
            }
        }
    }
}
