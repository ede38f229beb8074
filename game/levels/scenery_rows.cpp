#include "game/levels/scenery_rows.h"

#include <algorithm>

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
ZORV_COMPONENT(Scenery_Rows, 0) {
    Field("Rows", &Scenery_Rows::Rows);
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
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void Scenery_Rows::Awake() {
    state_ = static_cast<uint32_t>(Seed) * 2654435761u + 1u;
    if (state_ == 0) state_ = 1;
    auto& engine = engine::Engine::Current();
    struct Taken {
        float x, z, reach;
    };
    std::vector<Taken> taken;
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
            for (float z = Start_Z + Next() * row.Step; z < End_Z && placed < Max_Pieces;
                 z += row.Step * (1 + row.Step_Jitter * (Next() * 2 - 1))) {
                const std::string& piece =
                    row.Pieces[std::min(row.Pieces.size() - 1, static_cast<size_t>(Next() * row.Pieces.size()))];
                const float x = side * (row.Near + (row.Far - row.Near) * Next());
                const float turn = row.Face_Road ? (side < 0 ? 90.0f : -90.0f) : row.Turn * Next();
                const engine::Vec3 scale = row.Scale_Min + (row.Scale_Max - row.Scale_Min) * Next();
                if (row.Reach > 0) {
                    const bool clear = std::all_of(taken.begin(), taken.end(), [&](const Taken& t) {
                        const float dx = x - t.x, dz = z - t.z, d = row.Reach + t.reach;
                        return dx * dx + dz * dz >= d * d;
                    });
                    if (!clear) continue;
                    taken.push_back({x, z, row.Reach});
                }
                std::string error;
                engine::Object* o = engine.Instantiate(piece, &Owner(), &error);
                if (!o) {
                    engine::Log_Warning("Scenery_Rows: " + Owner().Path() + ": " + error);
                    return;  // one line for a missing piece, not one per place
                }
                o->Local_Position = engine::Vec3(x, Ground_Y, z);
                o->Set_Local_Euler_Angles(engine::Vec3(0, turn, 0));
                o->Local_Scale = scale;
                ++placed;
            }
        }
    }
}
