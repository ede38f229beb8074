/*
 * Loads the shipped levels from the real content on a headless host, checks their structure and
 * looks, and lets a bot win and lose them. Shipped_Level builds an engine of its own for one
 * level, links the level by hand through the Zorv globals and undoes those links when it goes, so
 * one must be gone before the next is made. A failed set-up step is left in `error` with `level`
 * still null, so tests check `error` before they touch the level. Play() then feeds the bot's
 * presses to the player frame by frame, and the level's callbacks put the result in `outcome`.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "apps/zorv-sim/autoplay.h"
#include "engine/core/clock.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/host/app_start.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/camera/camera_control.h"
#include "game/levels/level_control.h"
#include "game/player/crush_object.h"
#include "game/player/player_control.h"
#include "shipped_levels.h"
#include "tests/game/player/play_fixture.h"

namespace {

// A shipped level on its own: the camera rig of the game scene, the level scene, linked as the game
// links it, with play's outside calls recorded.
struct Shipped_Level {
    // The host is built on this engine. Members are destroyed in reverse order, so the host goes
    // first and must stay declared after it.
    engine::Engine engine;
    std::unique_ptr<engine::Headless_Host> host;
    // Installed by address for the whole life of the level, which is why the destructor uninstalls
    // it before the members go.
    Recorded_Play_Calls calls;
    Level_Control* level = nullptr;
    // Stays empty until the level reports its end, so a run that merely times out matches neither
    // "completed" nor "failed".
    std::string outcome;
    std::string error;

    // The order counts: content, modules and physics come before the manifest, and the camera rig
    // before the level. A return on the way leaves the object half built, with the reason in
    // `error`.
    Shipped_Level(const std::string& scene, int finish_type, double fps) {
        host = std::make_unique<engine::Headless_Host>(engine, fps);
        engine.Set_Content(std::make_shared<engine::Directory_Content>(engine::Default_Content_Dir()));
        engine::Install_Modules(engine);
        engine::Install_Physics(engine);
        if (!engine.Load_Manifest(&error)) return;
        Play_Calls::Install(&calls);
        // Has to be in place before the level's first frame, because that is when the finish
        // layout is picked from it.
        calls.Remote["level_finish"] = finish_type;
        // An empty function takes the place of the game's own start. It is set before
        // Main_Game_Control is added, so that the component finds it there.
        Main_Game_Control::Start_Game_Override = [] {};
        engine::Create_Object("Main")->Add_Component<Main_Game_Control>();
        engine::Object* rig = engine.Instantiate("Camera_Rig", nullptr, &error);
        if (!rig) return;
        Zorv::Camera_Control = rig->Get_Component<Camera_Control>();
        engine::Scene* loaded = engine.Load_Scene(scene, &error);
        if (!loaded) return;
        // Looks at the scene's root objects alone; a Level_Control deeper in the tree counts as
        // missing and gives the error below.
        for (auto* root : loaded->Root_Objects())
            if (root->Name == "Level_Control") level = root->Get_Component<Level_Control>();
        if (!level) {
            error = scene + ": no Level_Control";
            return;
        }
        Zorv::Level_Control = level;
        Zorv::Player_Control = level->Player_Control;
        // Both callbacks capture `this`, so a Shipped_Level has to stay where it was built while
        // its level is alive.
        level->Init_Level([this] { outcome = "completed"; }, [this] { outcome = "failed"; });
        Zorv::Camera_Control->Set_Game_Camera();
        host->Run_Frames(1);  // first frames: the finish layout is chosen
    }
    // Runs before the members are destroyed. The globals would otherwise go on pointing at objects
    // of an engine that is gone, and the next test would find them.
    ~Shipped_Level() {
        Play_Calls::Install(nullptr);
        Main_Game_Control::Start_Game_Override = {};
        Zorv::Player_Control = nullptr;
        Zorv::Level_Control = nullptr;
        Zorv::Camera_Control = nullptr;
    }

    // Plays with the bot, handing its presses straight to the player as the game would; game seconds.
    double Play(Autoplay::Goal goal, double timeout) {
        Autoplay bot;
        bot.Begin(goal);
        // Measured on the engine's clock, so the timeout is in game seconds and does not depend on
        // how fast the machine runs the frames.
        const double start = engine::Time();
        // Ends when the bot has reached its goal or the time is up. The return value does not tell
        // which, so the caller looks at `outcome`.
        while (engine::Time() - start < timeout && !bot.Reached()) {
            switch (bot.Decide()) {
                // Press and release use the same point, so the pointer does not move between them.
                case Autoplay::Action::Press: level->Player_Control->On_Pointer_Down({540, 1250}); break;
                case Autoplay::Action::Release: level->Player_Control->On_Pointer_Up({540, 1250}); break;
                case Autoplay::Action::Nothing: break;
            }
            // One decision a frame: at 30 fps the bot gets half as many chances a second to react
            // as at 60.
            host->Run_Frames(1);
        }
        return engine::Time() - start;
    }
};

// Every regular level of content/levels/levels.json.
std::vector<std::string> Level_Names() { return {std::begin(Shipped_Levels), std::end(Shipped_Levels)}; }

TEST(Shipped_Levels, Every_Level_Loads_With_Its_Giant_Crushables_And_Three_Finish_Sets) {
    for (const auto& name : Level_Names()) {
        Shipped_Level shipped(name, 0, 60);
        // An ASSERT ends the whole test at the first level that does not load; the EXPECT checks
        // go on to the remaining levels.
        ASSERT_TRUE(shipped.error.empty()) << shipped.error;
        ASSERT_NE(shipped.level, nullptr) << name;
        EXPECT_GE(shipped.level->Crush_Objects.size(), 10u) << name;
        ASSERT_NE(shipped.level->Last_Crush_Object(), nullptr) << name;
        EXPECT_NE(shipped.level->Player_Control->Character_Control, nullptr) << name;
        EXPECT_GE(shipped.level->Get_Finish_Blocks().size(), 3u) << name;
    }
}

// Two flat tops at one height over the same ground fight for the same pixels (the road flickered on the
// ground so): every box's top lies at its own height wherever boxes overlap.
TEST(Shipped_Levels, No_Two_Boxes_Share_A_Top_Where_They_Overlap) {
    struct Top {
        std::string name;
        float y;
        engine::Vec2 min, max;  // over x and z
    };
    auto names = Level_Names();
    // Bonus levels are not part of Level_Names(), so they are added here to be checked by the same
    // rule.
    names.insert(names.end(), std::begin(Bonus_Levels), std::end(Bonus_Levels));
    for (const auto& name : names) {
        Shipped_Level shipped(name, 0, 60);
        ASSERT_TRUE(shipped.error.empty()) << shipped.error;
        std::vector<Top> tops;
        for (auto* scene : shipped.engine.Scenes())
            for (auto* root : scene->Root_Objects())
                for (auto* r : root->Get_Components_In_Children<engine::Mesh_Renderer>()) {
                    if (r->Shape() != engine::Mesh_Shape::Box && r->Shape() != engine::Mesh_Shape::Rounded_Box)
                        continue;
                    const engine::Mat4 m = r->Mesh_Matrix();
                    // Column 1 of the matrix is where the box's own up axis points in the world;
                    // normalising takes out the scale. The limit of 0.9999 lets through a tilt of
                    // about 0.8 degrees, and the absolute value admits boxes turned upside down.
                    const engine::Vec3 up = glm::normalize(engine::Vec3(m[1]));
                    if (std::abs(up.y) < 0.9999f) continue;  // tilted: its top is no horizontal plane
                    const auto& mesh = r->Current_Mesh();
                    // Starts inside out, with the minimum above the maximum, so the first corner
                    // replaces all the bounds.
                    Top t{r->Owner().Path(), -1e9f, engine::Vec2(1e9f), engine::Vec2(-1e9f)};
                    // The three bits of `corner` choose minimum or maximum along x, y and z.
                    // Corner 5, binary 101, is maximum x, minimum y, maximum z.
                    for (int corner = 0; corner < 8; ++corner) {
                        const engine::Vec3 local((corner & 1) ? mesh.Bounds_Max.x : mesh.Bounds_Min.x,
                                                 (corner & 2) ? mesh.Bounds_Max.y : mesh.Bounds_Min.y,
                                                 (corner & 4) ? mesh.Bounds_Max.z : mesh.Bounds_Min.z);
                        const engine::Vec3 w = engine::Vec3(m * engine::Vec4(local, 1));
                        t.y = std::max(t.y, w.y);
                        // A box turned about the vertical is taken with the upright rectangle
                        // around it, which is larger than its own footprint.
                        t.min = glm::min(t.min, engine::Vec2(w.x, w.z));
                        t.max = glm::max(t.max, engine::Vec2(w.x, w.z));
                    }
                    tops.push_back(t);
                }
        // Without boxes the comparison below would pass with nothing compared.
        EXPECT_GT(tops.size(), 10u) << name;
        int clashes = 0;
        for (size_t i = 0; i < tops.size(); ++i)
            for (size_t j = i + 1; j < tops.size(); ++j) {
                const Top &a = tops[i], &b = tops[j];
                // Tops at 1.000 and 1.001 count as one height; 1.000 and 1.003 do not.
                if (std::abs(a.y - b.y) > 0.002f) continue;
                // The smaller maximum less the larger minimum: spans 0 to 4 and 3 to 6 share 4 - 3
                // = 1, while 0 to 2 and 3 to 5 give -1, a gap. Both axes must overlap, and boxes
                // that merely touch along an edge pass.
                const engine::Vec2 overlap = glm::min(a.max, b.max) - glm::max(a.min, b.min);
                if (overlap.x <= 0.001f || overlap.y <= 0.001f) continue;
                // Names the first three clashes of a level, so that one misplaced strip under many
                // boxes does not flood the report.
                if (++clashes <= 3)
                    ADD_FAILURE() << name << ": " << a.name << " and " << b.name << " both top out at " << a.y
                                  << ": raise or lower one of them a few millimetres where it is made (its prefab's "
                                     "generator, or the level's pins in content/levels/levels.json)";
            }
    }
}

// The road is where every step is aimed: in every theme it stands out from the ground beside it (the beach's
// pale road on pale sand did not). Contrast as the web's accessibility rules count it, 3.1 for the town's grey
// road on grass.
TEST(Shipped_Levels, The_Road_Stands_Out_From_The_Ground_In_Every_Theme) {
    // The colour parts are turned from sRGB to linear light before weighting. The weights add up
    // to 1, so black gives 0 and white gives 1.
    auto luminance = [](const engine::Color& c) {
        auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    for (const auto& name : Level_Names()) {
        Shipped_Level shipped(name, 0, 60);
        ASSERT_TRUE(shipped.error.empty()) << shipped.error;
        const engine::Mesh_Renderer *road = nullptr, *ground = nullptr;
        for (auto* scene : shipped.engine.Scenes())
            for (auto* root : scene->Root_Objects()) {
                if (root->Name == "Road") road = root->Get_Component<engine::Mesh_Renderer>();
                if (root->Name == "Ground") ground = root->Get_Component<engine::Mesh_Renderer>();
            }
        ASSERT_TRUE(road && ground) << name;
        const float a = luminance(road->Color()), b = luminance(ground->Color());
        // The lighter one goes on top whichever it is, so the ratio is at least 1. Luminances 0.4
        // and 0.1 give 0.45 / 0.15 = 3 and pass; 0.4 and 0.15 give 2.25 and fail.
        EXPECT_GE((std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f), 2.5f) << name;
    }
}

TEST(Shipped_Levels, The_Bot_Completes_Every_Level_With_Every_Finish_Set) {
    struct Case {
        int finish_type;
        double fps;
    };
    // Three finish types at 60 fps, and type 0 again at 30 fps to show that a level can still be
    // won with longer frames.
    for (auto c : {Case{0, 60}, Case{1, 60}, Case{2, 60}, Case{0, 30}}) {
        double longest = 0;
        for (const auto& name : Level_Names()) {
            Shipped_Level shipped(name, c.finish_type, c.fps);
            ASSERT_TRUE(shipped.error.empty()) << shipped.error;
            // The timeout is twice the 60 seconds allowed below, so a level that is merely slow
            // shows up as completed but too long.
            const double seconds = shipped.Play(Autoplay::Goal::Complete, 120);
            EXPECT_EQ(shipped.outcome, "completed")
                << name << " finish " << c.finish_type << " at " << c.fps << " fps, after " << seconds
                << " s, last crushed "
                << (shipped.level->Player_Control->Last_Crush_Object
                        ? shipped.level->Player_Control->Last_Crush_Object->Owner().Name
                        : "nothing");
            EXPECT_GT(shipped.calls.Level, 0) << name;
            longest = std::max(longest, seconds);
        }
        EXPECT_LT(longest, 60) << "finish " << c.finish_type;
    }
}

// Scenarios of a failed level rely on it, the first level with its single hazard among them.
TEST(Shipped_Levels, The_Bot_Can_Also_Fail_Every_Level_On_Purpose) {
    for (const auto& name : Level_Names()) {
        Shipped_Level shipped(name, 0, 60);
        ASSERT_TRUE(shipped.error.empty()) << shipped.error;
        shipped.Play(Autoplay::Goal::Fail, 120);
        EXPECT_EQ(shipped.outcome, "failed") << name;
        // Losing is not enough: the object that ended the run must be one marked as failing.
        EXPECT_TRUE(shipped.level->Player_Control->Failed_On->Fail) << name;
    }
}

}  // namespace
