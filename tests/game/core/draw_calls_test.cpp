/*
 * Plays the shipped game headless and checks that the number of draw calls in a frame stays under
 * a fixed budget. Shipped_Game installs scripted or recording services, loads the real content and
 * runs until a level is in play. Most_Calls_While then steps the game and keeps the highest count
 * seen while a given state holds. The one test drives a bot through a win and a fail and opens
 * both shops, each in a new game, gathers the results and judges them at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "apps/zorv-sim/autoplay.h"
#include "apps/zorv-sim/sim_game.h"
#include "apps/zorv-sim/trace.h"
#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/app_start.h"
#include "engine/host/headless_host.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/frame_hooks.h"
#include "engine/services/haptics.h"
#include "engine/services/prefs.h"
#include "engine/services/remote_config.h"
#include "engine/services/services.h"

namespace {

// The draw calls a frame of the shipped game takes on a phone (the page's canvas of 390 x 844 points at 1.5
// pixels a point), counted as the GL backend issues them: each state the player sees, the most of any frame.
constexpr int Most_Draw_Calls = 45;

// Construction can stop early when the manifest or the scene fails to load. `playing` then stays
// false, so a test must check it before going on.
struct Shipped_Game {
    engine::Engine engine;
    engine::Headless_Host host{engine, 60};
    int sink = 0;
    bool playing = false;

    explicit Shipped_Game(int shop_screen) {
        sink = engine::Add_Log_Sink([](engine::Log_Level, const std::string&) {});
        engine::Services::Install(std::make_unique<engine::Memory_Prefs_Store>());
        auto& remote = engine::Services::Install(std::make_unique<engine::Scripted_Remote_Config>());
        // The shop choice is in place before the services are attached and the scene loads, so the
        // game finds it from its first frame.
        remote.Set_Remote_Values({{"shop_screen", engine::Remote_Value(shop_screen)}});
        engine::Services::Install(std::make_unique<engine::Scripted_Ads>());
        engine::Services::Install(std::make_unique<engine::Recorded_Analytics>());
        engine::Services::Install(std::make_unique<engine::Recorded_Haptics>());
        engine::Attach_Services(engine);
        engine::Audio::Install(std::make_unique<engine::Recorded_Audio>());
        // 390 x 1.5 is 585 and 844 x 1.5 is 1266.
        engine.Set_Screen_Size(585, 1266);
        engine.Set_Content(std::make_shared<engine::Directory_Content>(engine::Default_Content_Dir()));
        if (!engine.Load_Manifest()) return;
        engine::Install_Modules(engine);
        engine::Install_Physics(engine);
        engine::Set_Frame_Drawing(true);
        if (!engine.Load_Scene("Game")) return;
        playing = host.Run_Until([] { return sim_game::Playing(); }, 40);
    }
    ~Shipped_Game() { engine::Remove_Log_Sink(sink); }

    // The most draw calls of a frame while `in_state` holds, running until `done` or for `seconds` of game time;
    // -1 when the state never came.
    int Most_Calls_While(const std::function<bool()>& in_state, const std::function<bool()>& done, double seconds,
                         const std::function<void()>& before_frame = {}) {
        int most = -1;
        // `done` is asked before each frame, so if it already holds, no frame runs and the result
        // is -1. The host runs 60 frames a second, so 3 seconds are at most 180 frames.
        for (int frame = 0; frame < seconds * 60 && !done(); ++frame) {
            if (before_frame) before_frame();
            host.Run_Frames(1);
            if (in_state()) most = std::max(most, engine::Last_Render_Stats().Draw_Calls);
        }
        return most;
    }

    // Taps only when the path matches exactly one object and a point to tap is found; otherwise it
    // returns false and sends no input. Press and release go in together, and the next frame that
    // is run handles them.
    bool Tap(const std::string& path) {
        const auto found = Find_Path(engine, path);
        std::string why;
        const auto at = found.size() == 1 ? Tap_Point(*found[0], why) : std::nullopt;
        if (!at) return false;
        host.Press(*at);
        host.Release(*at);
        return true;
    }
};

// A screen for which no answer comes counts as not shown.
bool Shown(const char* screen) { return sim_game::Screen_Visible(screen).value_or(false); }
// Falls back to an empty object when the snapshot has no player, so lookups with a default still
// work on it.
nlohmann::json Player() { return sim_game::Snapshot().value("player", nlohmann::json::object()); }
bool On_Finish_Row() { return Player().value("multiplier_reached", false) || Player().value("multiply", 1) > 1; }

TEST(Shipped_Game_Draw_Calls, Every_State_Draws_In_Fewer_Calls_Than_The_Budget) {
    struct Seen {
        std::string state;
        int most;
    };
    // Results are collected first and judged last, so a state over budget does not hide the
    // figures of the others.
    std::vector<Seen> seen;
    {
        // The bot walks the first level to its end: the walk, the finish row, the level complete screen.
        Shipped_Game game(0);
        ASSERT_TRUE(game.playing);
        Autoplay bot;
        bot.Begin(Autoplay::Goal::Complete);
        const auto walking = [] { return sim_game::Playing() && !On_Finish_Row(); };
        const auto finish = [] { return sim_game::Playing() && On_Finish_Row(); };
        int walk = -1, row = -1;
        // One walk through the level yields two maxima. The state callback records them itself and
        // returns false, so the value returned by this call is not needed.
        game.Most_Calls_While(
            [&] {
                if (walking()) walk = std::max(walk, engine::Last_Render_Stats().Draw_Calls);
                if (finish()) row = std::max(row, engine::Last_Render_Stats().Draw_Calls);
                return false;
            },
            [] { return Shown("Level_Completed_Screen"); }, 120, [&] { bot.Frame(game.host); });
        seen.push_back({"walking", walk});
        seen.push_back({"finish row", row});
        seen.push_back({"level complete", game.Most_Calls_While([] { return Shown("Level_Completed_Screen"); },
                                                                [] { return false; }, 3)});
    }
    {
        // The bot fails: the ragdoll falls under the failed screen.
        Shipped_Game game(0);
        ASSERT_TRUE(game.playing);
        Autoplay bot;
        bot.Begin(Autoplay::Goal::Fail);
        // Only brings the game to the fall; counting starts with the next call, once the ragdoll
        // is active.
        game.Most_Calls_While([] { return false; }, [] { return Player().value("ragdoll", false); }, 120,
                              [&] { bot.Frame(game.host); });
        seen.push_back(
            {"fall", game.Most_Calls_While([] { return Player().value("ragdoll", false); }, [] { return false; }, 4)});
    }
    // Both shops, opened from the game screen.
    for (const auto& [shop, screen] : {std::pair{0, "Shop_Screen_v01"}, std::pair{1, "Shop_Screen_v02"}}) {
        Shipped_Game game(shop);
        ASSERT_TRUE(game.playing);
        ASSERT_TRUE(game.Tap("Game_Screen/Shop_Button"));
        // The name is copied into the lambda under a new name, because a structured binding can't
        // be captured portably before C++20.
        seen.push_back({screen, game.Most_Calls_While([s = screen] { return Shown(s); }, [] { return false; }, 3)});
    }
    for (const Seen& s : seen) {
        // A state that never came has -1, which would pass the upper limit, so this check is
        // needed too. With a budget of 45, the highest count that passes is 44.
        EXPECT_GT(s.most, 0) << s.state << ": never reached";
        EXPECT_LT(s.most, Most_Draw_Calls) << s.state;
    }
}

}  // namespace
