// The page's game. index.html fetches content.pack and the wasm together, then calls zorv_start with
// the pack's bytes, the scene to open (the game), whether the page records the trace (?trace=1) and the
// designer's level (?level=Level_07: that level alone, on a store in memory, the player's save untouched). The
// renderer's sample is the desktop build's (zorv --sample), not the page's.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "apps/web/page_trace.h"
#include "build_version.h"
#include "engine/audio/audio.h"
#include "engine/audio/web/web_audio.h"
#include "engine/core/clock.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/host/app_start.h"
#include "engine/host/web/web_host.h"
#include "engine/render/renderer.h"
#include "engine/services/services.h"
#include "engine/services/web/web_services.h"
#include "engine/ui/ui.h"
#include "game/core/zorv.h"
#include "game/levels/designer_level.h"
#include "game/levels/game_control.h"
#include "game/ui/loading_art.h"
#include "game/ui/loading_screen.h"
#include "game/ui/sound_switch.h"
#include "game/ui/ui_control.h"

// A log line to the browser console, a warning as a warning (emscripten_log would bring a printf of its own).
// clang-format off
EM_JS(void, zorv_console_line, (int warning, const char* text), {
    if (warning) console.warn(UTF8ToString(text)); else console.log(UTF8ToString(text));
});
// clang-format on

namespace {

uint32_t Read_U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Every file of the pack, or null (after a warning naming the damage) when it is broken.
std::shared_ptr<engine::Memory_Content> Unpack(const uint8_t* data, size_t size) {
    auto content = std::make_shared<engine::Memory_Content>();
    if (size < 12 || std::memcmp(data, "ZORVPACK", 8) != 0) {
        engine::Log_Warning("web: content.pack is not a content pack");
        return nullptr;
    }
    const uint32_t count = Read_U32(data + 8);
    size_t at = 12;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 4 > size) break;
        const uint32_t name_size = Read_U32(data + at);
        at += 4;
        if (at + name_size + 4 > size) break;
        std::string name(reinterpret_cast<const char*>(data + at), name_size);
        at += name_size;
        const uint32_t file_size = Read_U32(data + at);
        at += 4;
        if (at + file_size > size) {
            engine::Log_Warning("web: content.pack ends inside " + name);
            return nullptr;
        }
        content->Put(name, std::string(reinterpret_cast<const char*>(data + at), file_size));
        at += file_size;
        if (i + 1 == count) return content;
    }
    if (count == 0) return content;
    engine::Log_Warning("web: content.pack is cut short");
    return nullptr;
}

engine::Engine* game_engine = nullptr;
// The saved game is written only once it has been read: a save before that would overwrite the
// player's progress with the defaults.
bool game_data_read = false;
bool ad_showing = false;
float scale_before_ad = 1;
bool loading_told = false;
bool playing_told = false;

// While an ad covers the game its time stands still and its sound is off; both come back with the ad's
// answer. The sound is also off while the player's switch is.
void Apply_Ad_And_Switch() {
    const bool up = engine::Services::Ads().Ad_Showing();
    if (up != ad_showing) {
        ad_showing = up;
        if (up) {
            scale_before_ad = engine::Time_Scale();
            engine::Set_Time_Scale(0);
        } else {
            engine::Set_Time_Scale(scale_before_ad);
        }
    }
    const bool muted = up || !Sound_Switch::Is_On();
    if (muted != engine::Audio::Muted()) engine::Audio::Set_Muted(muted);
}

// What portals ask to be told: the loading is over when the first level is ready, play starts and stops
// with the game's own Playing.
void Tell_Ads_Where_The_Game_Is() {
    const bool playing = Zorv::Game_Control && Zorv::Game_Control->Playing;
    if (playing == playing_told) return;
    playing_told = playing;
    auto& ads = engine::Services::Ads();
    if (playing && !loading_told) {
        loading_told = true;
        ads.Lifecycle(engine::Ad_Lifecycle::Loading_Finished);
    }
    ads.Lifecycle(playing ? engine::Ad_Lifecycle::Gameplay_Started : engine::Ad_Lifecycle::Gameplay_Stopped);
}

// The page's overlay draws the loading screen's picture from its first paint (index.html) and stays over
// the canvas while the game's loading screen shows that picture, its bar following the game's; once the
// loading screen begins to fade (or the game has none) the page shows the canvas. Meanwhile the hidden
// canvas is drawn once (the first frame readies the driver's shaders) and then not at all: nobody would
// see it, and a software GL would queue every unseen frame for the first one shown.
void Tell_Page_About_The_Loading_Screen(long long frame) {
    static bool told = false;
    if (told) return;
    Loading_Screen* screen = Zorv::UI_Control ? Zorv::UI_Control->Loading_Screen : nullptr;
    if (screen && screen->Alpha() >= 1) {
        engine::Set_Frame_Drawing(frame == 0);
        float fill = -1;
        for (auto* art : screen->Owner().Get_Components_In_Children<Loading_Art>())
            if (art->Progress_Fill) fill = art->Progress_Fill->Fill_Amount;
        // clang-format off
        EM_ASM({ if (window.zorvLoadingFill) window.zorvLoadingFill($0); }, fill);
        // clang-format on
        return;
    }
    told = true;
    engine::Set_Frame_Drawing(true);
    // clang-format off
    EM_ASM({ if (window.zorvLoadingDone) window.zorvLoadingDone(); });
    // clang-format on
}

}  // namespace

extern "C" {

// `bar_shown`: the share of the loading bar the page will have filled when the game's first frame shows
// (its downloads, then this start's slices); the game's own bar, drawn in the same place, carries on
// from there.
EMSCRIPTEN_KEEPALIVE int zorv_start(const uint8_t* pack, int pack_size, const char* scene_name, int trace,
                                    float bar_shown, const char* designer_level) {
    if (game_engine) return 0;
    std::shared_ptr<engine::Content_Source> content = Unpack(pack, pack_size > 0 ? static_cast<size_t>(pack_size) : 0);
    if (!content) return 0;
    const std::string scene = scene_name && *scene_name ? scene_name : "Game";
    engine::Add_Log_Sink([](engine::Log_Level level, const std::string& text) {
        if (text == "Game Data Loaded!" || text == "Game data invalid!") game_data_read = true;
        // A sink takes the lines from stderr: the browser console keeps them.
        zorv_console_line(level == engine::Log_Level::Warning, text.c_str());
    });
    // A new order of the levels past the end of the list on every visit.
    engine::Random_Seed(engine::Launch_Seed());
    game_engine = new engine::Engine();  // lives as long as the page, with its services and sound
    // A level's scene is built a slice a frame, not in one frame that holds the page.
    game_engine->Set_Load_Slice(8);
    engine::Install_Web_Services(ZORV_BUILD_VERSION);
    const std::string level = designer_level ? designer_level : "";
    if (!level.empty()) {
        Designer_Level::Open(*game_engine, level);  // after the services: its store wins
        engine::Services::Set_Analytics(nullptr);   // and a designer's plays are no player's
    }
    // The ads of the adapter the page was built with (the test ads unless told otherwise).
    engine::Services::Set_Ads(std::make_unique<engine::Bridge_Ads>());
    // The browser's first audio context holds the page for a tenth of a second or more; made inside
    // the first touch, it also plays at once.
    engine::Audio::Set_Backend(engine::Open_Web_Audio_At_First_Gesture());
    // Every sound at once would hold the page for a quarter of a second: they are made a slice a frame
    // (or when first played).
    engine::Audio::Sounds().Set_Deferred(true);
    // Labels wait for the font's atlas, baked a slice a frame below, rather than the first label baking
    // it whole.
    engine::Set_Font_Deferred(true);
    page_trace::Attach(*game_engine, trace != 0);
    // The content and the game's scene load a slice a task, the page's bar moving meanwhile.
    auto start = std::make_shared<engine::Content_Start>(*game_engine, content, scene);
    engine::Web_Options options;
    // Three device pixels a point fill four million pixels on a big phone: one and a half keep the
    // interface's text and edges sharp there, as phones' games draw theirs, for a quarter of the pixels.
    // The scene follows the host's pixel budget below that, smaller while frames run long.
    options.Max_Pixel_Ratio = 1.5f;
    options.Start = [start, bar_shown, level] {
        const float share = start->Step(8);
        if (share < 0) engine::Log_Warning("web: " + start->Error());
        if (share >= 1 && !level.empty()) {
            if (game_engine->Has_Scene(level))
                engine::Log_Info("web: ?level=" + level + ": that level alone, on a store in memory");
            else
                engine::Log_Warning("web: ?level=" + level +
                                    ": the content has no scene of that name; the game plays its lists, on a store "
                                    "in memory");
        }
        if (share >= 1) {
            if (Zorv::UI_Control && Zorv::UI_Control->Loading_Screen)
                for (auto* art : Zorv::UI_Control->Loading_Screen->Owner().Get_Components_In_Children<Loading_Art>())
                    art->Start_Fill = bar_shown;
        }
        return share;
    };
    options.Before_Frame = [] {
        // The font, the screens' icons, then the sounds (heard only after the first touch), a slice a
        // frame from the second frame on (the first shows the loading screen as soon as it can), one of
        // them a frame: the whole font at once would hold the page for a tenth of a second, the home
        // screen's icons as long, every sound a quarter of a second.
        static int ahead = 0;  // 0 the font, 1 the icons, 2 the sounds, 3 all made
        static long long frames = 0;
        Tell_Page_About_The_Loading_Screen(frames);
        if (frames++ > 0 && ahead < 3) {
            const bool done = ahead == 0   ? engine::Bake_Font_Ahead(6)
                              : ahead == 1 ? engine::Draw_Icons_Ahead(6)
                                           : engine::Audio::Sounds().Synthesize_Ahead(6);
            if (done) ++ahead;
        }
        Apply_Ad_And_Switch();
        Tell_Ads_Where_The_Game_Is();
        page_trace::Before_Frame();
    };
    return engine::Run_Web(*game_engine, options) ? 1 : 0;
}

// The page calls this when it is hidden or closed (a closed tab is hidden first), so nothing the
// player obtained is lost.
EMSCRIPTEN_KEEPALIVE void zorv_save() {
    if (!game_engine) return;
    if (game_data_read && Zorv::Game_Control) Zorv::Game_Control->Save_Game_Data();
    engine::Services::Prefs().Commit_Unsaved();
    engine::Services::Analytics().Flush();
}

}  // extern "C"

int main() { return 0; }
