// The desktop game: a portrait window on the content folder.
//   zorv [--scene NAME | --sample | --level LEVEL] [--content DIR] [--size WxH] [--seed N]
//        --level Level_07: the game on that level alone, on a store in memory (the player's save is untouched)
//        [--screenshot FILE.png [--frame N]]   window frame N, then exit (fixed 60 steps a second)
//        [--offscreen FILE.png [--frame N]]    no window: N fixed frames, then one offscreen frame
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "build_version.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/host/app_start.h"
#include "engine/host/headless_host.h"
#include "engine/host/native/desktop_host.h"
#include "engine/host/offscreen.h"
#include "engine/services/native/file_analytics.h"
#include "engine/services/native/file_prefs.h"
#include "engine/services/services.h"
#include "game/core/zorv.h"
#include "game/levels/designer_level.h"
#include "game/levels/game_control.h"

namespace {
// Set from a signal handler, read by the frame loop: the only thing a handler may safely do.
volatile std::sig_atomic_t stop_requested = 0;
extern "C" void Request_Stop(int) { stop_requested = 1; }
}  // namespace

int main(int argc, char** argv) {
    std::string scene = "Game", content_dir = engine::Default_Content_Dir(), offscreen, designer_level;
    bool sample = false;
    // A new order of the levels past the end of the list on every launch, unless a run must repeat.
    uint64_t seed = engine::Launch_Seed();
    engine::Desktop_Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--sample") {
            sample = true;
            scene = "Sample";
        } else if (a == "--scene" && has_value) {
            scene = argv[++i];
            sample = scene == "Sample";
        } else if (a == "--level" && has_value) {
            designer_level = argv[++i];
        } else if (a == "--seed" && has_value) {
            char* end = nullptr;
            seed = std::strtoull(argv[++i], &end, 10);
            if (!end || *end != 0 || argv[i][0] == 0 || argv[i][0] == '-') {
                std::fprintf(stderr, "zorv: --seed wants a whole number from 0\n");
                return 2;
            }
        } else if (a == "--content" && has_value) {
            content_dir = argv[++i];
        } else if (a == "--size" && has_value) {
            if (std::sscanf(argv[++i], "%dx%d", &options.Width, &options.Height) != 2) {
                std::fprintf(stderr, "zorv: --size wants WIDTHxHEIGHT\n");
                return 2;
            }
        } else if (a == "--screenshot" && has_value) {
            options.Screenshot_Path = argv[++i];
            options.Fixed_Step = 1.0 / 60;
        } else if (a == "--offscreen" && has_value) {
            offscreen = argv[++i];
        } else if (a == "--frame" && has_value) {
            options.Screenshot_Frame = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(
                stderr,
                "usage: zorv [--scene NAME | --sample | --level LEVEL] [--content DIR] [--size WxH] [--seed N] "
                "[--screenshot FILE.png | --offscreen FILE.png] [--frame N]\n"
                "  the game opens unless --scene or --sample (the renderer's sample) says otherwise;\n"
                "  --level plays that level alone on a store in memory, the player's save untouched\n");
            return 2;
        }
    }

    // The game keeps its progress in the user's data folder and shows its own test ads. Its save is
    // written only once it has been read, so a window closed during the loading keeps the old one.
    if (!designer_level.empty() && (sample || scene != "Game")) {
        std::fprintf(stderr, "zorv: --level plays a level of the game; it goes with neither --scene nor --sample\n");
        return 2;
    }
    bool game_data_read = false;
    engine::Random_Seed(seed);
    engine::Engine engine;
    if (!designer_level.empty()) Designer_Level::Open(engine, designer_level);
    if (!sample && offscreen.empty() && options.Screenshot_Path.empty()) {
        // A designer's level is no player's: neither the save nor the analytics lines are written.
        if (designer_level.empty()) {
            engine::Services::Install(
                std::make_unique<engine::File_Prefs_Store>(engine::File_Prefs_Store::Default_Path()));
            engine::Services::Install(
                std::make_unique<engine::File_Analytics>(engine::File_Analytics::Default_Path(), ZORV_BUILD_VERSION));
        }
        engine::Services::Install(std::make_unique<engine::Test_Ads>());
        engine::Add_Log_Sink([&game_data_read](engine::Log_Level level, const std::string& text) {
            if (text == "Game Data Loaded!" || text == "Game data invalid!") game_data_read = true;
            std::fprintf(stderr, "%s%s\n", level == engine::Log_Level::Warning ? "warning: " : "", text.c_str());
        });
    }

    std::shared_ptr<engine::Content_Source> content = std::make_shared<engine::Directory_Content>(content_dir);
    if (sample) content = engine::Sample_Content(content);
    std::string error;
    if (!engine::Start_Content(engine, content, scene, &error)) {
        engine::Log_Warning("zorv: " + error);
        return 1;
    }
    if (!designer_level.empty()) {
        if (!engine.Has_Scene(designer_level)) {
            std::fprintf(stderr,
                         "zorv: --level %s: the content has no scene of that name (the levels are listed in "
                         "content/levels/levels.json)\n",
                         designer_level.c_str());
            return 2;
        }
        std::fprintf(stderr, "zorv: %s alone, on a store in memory\n", designer_level.c_str());
    }
    if (!offscreen.empty()) {
        engine.Set_Screen_Size(options.Width * 2, options.Height * 2);
        engine::Headless_Host host(engine, 60);
        host.Run_Frames(options.Screenshot_Frame);
        if (!engine::Write_Frame_Png(offscreen, engine.Screen_Width(), engine.Screen_Height(), &error)) {
            engine::Log_Warning("zorv: " + error);
            return 1;
        }
        engine::Log_Info("zorv: wrote " + offscreen);
        return 0;
    }
    // A terminal's Ctrl+C or a session's SIGTERM closes the game as its window's button does, saving first.
    std::signal(SIGTERM, Request_Stop);
    std::signal(SIGINT, Request_Stop);
    options.Should_Close = [] { return stop_requested != 0; };
    const int code = engine::Run_Desktop(engine, options);
    // The window closed: nothing the player obtained is lost.
    if (game_data_read && Zorv::Game_Control) Zorv::Game_Control->Save_Game_Data();
    engine::Services::Prefs().Commit_Unsaved();
    engine::Services::Analytics().Flush();
    return code;
}
