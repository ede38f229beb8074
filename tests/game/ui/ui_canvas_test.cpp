/*
 * Runs the shipped canvas prefab, with the real shops, popups, fonts and layouts, and checks what
 * a player would see and be able to press. Canvas_Fixture lays the test's in-memory files over the
 * shipped content, instantiates the canvas and points the shared controls at it; after that, tests
 * change game state, advance frames and read objects by their path. Presses go through the host
 * and the UI's own routing, so a covered button fails a test even if its handler works. The
 * loading screen starts opaque and blocking, which is why tests that press or probe the screen
 * hide it first. Statics that a test sets for itself are cleared at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/render/animator.h"
#include "engine/render/components.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/renderer.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui.h"
#include "game/camera/camera_control.h"
#include "game/core/zorv.h"
#include "game/input/input_control.h"
#include "game/levels/game_control.h"
#include "game/levels/level_control.h"
#include "game/player/crush_object.h"
#include "game/shop/shop_character_view.h"
#include "game/shop/shop_screen_v01.h"
#include "game/shop/shop_screen_v02.h"
#include "game/ui/action_words.h"
#include "game/ui/coin_balance.h"
#include "game/ui/game_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_failed_screen.h"
#include "game/ui/loading_screen.h"
#include "game/ui/rv_gauge_claimer.h"
#include "game/ui/tutorial_elements.h"
#include "game/ui/ui_control.h"
#include "tests/game/ui/ui_fixture.h"

using nlohmann::json;

namespace {

// The test's own files first, then the shipped content (the prefabs the canvas instances, the font).
class Layered_Content : public engine::Content_Source {
public:
    explicit Layered_Content(std::shared_ptr<engine::Memory_Content> top) : top_(std::move(top)) {}
    // A path present in both layers is read from the test's memory, so a test can replace one
    // shipped file and leave the others as they are. The result is empty only if the shipped
    // folder has no such file either.
    std::optional<std::string> Read(const std::string& path) const override {
        if (auto text = top_->Read(path)) return text;
        return shipped_.Read(path);
    }
    std::string Describe() const override { return "memory over " + shipped_.Describe(); }

private:
    // Shared with the fixture and not copied, so files put there after this source is installed
    // are still found.
    std::shared_ptr<engine::Memory_Content> top_;
    engine::Directory_Content shipped_{engine::Default_Content_Dir()};
};

// The shipped canvas prefab in place of the fixture's own canvas.
struct Canvas_Fixture : UI_Fixture {
    // The base fixture comes up first with an empty canvas, and its content source is then
    // replaced. The layered source has to be in place before the manifest is loaded, because the
    // manifest in memory includes others that exist only in the shipped content.
    Canvas_Fixture() : UI_Fixture(json::array()) {
        engine->Set_Content(std::make_shared<Layered_Content>(content));
        content->Put(
            "manifest.json",
            R"({"layers": ["Default", "TransparentFX", "Ignore Raycast", "Ground", "Water", "UI", "Player", "Foot",
                                    "Crush_Object", "Finish", "Ragdoll", "Character"],
                         "scenes": {"Game": "game.json"},
                         "include": ["ui/manifest.json", "shop/manifest.json", "unlocks/manifest.json",
                                     "levels/manifest.json"]})");
        std::string error;
        // A constructor cannot use the ASSERT macros, which return from the function, so failures
        // are recorded with EXPECT and the wiring below is guarded by hand. A test that would
        // crash without a canvas checks the pointer itself.
        EXPECT_TRUE(engine->Load_Manifest(&error)) << error;
        canvas = engine->Instantiate("UI_Canvas", nullptr, &error);
        EXPECT_NE(canvas, nullptr) << error;
        if (canvas) {
            // The base fixture's UI_Control belongs to its own canvas. Both the static and the
            // copy held by MGC have to move to the new one, or code reaching it by the other route
            // would talk to the old canvas.
            Zorv::UI_Control = canvas->Get_Component<UI_Control>();
            Zorv::MGC->UI_Control = Zorv::UI_Control;
        }
        engine->Set_Screen_Size(1080, 1920);
    }
    // Needs a canvas, and gives null for a path that does not exist; several tests count numbered
    // objects by going on until they meet that null.
    engine::Object* At(const std::string& path) { return canvas->Find(path); }
    // A press and release at the centre of the object, through the user interface's routing.
    void Tap(const std::string& path) {
        // A failed assertion here leaves only this function, not the test that called it, so the
        // test goes on and may fail again further down.
        auto* target = At(path);
        ASSERT_NE(target, nullptr) << path;
        // Lets objects activated just before the tap be laid out, so the centre is taken from
        // their current place.
        Run_Frames(1);
        auto centre = engine::UI_Center_On_Screen(*target);
        ASSERT_TRUE(centre) << path;
        host->Press(*centre);
        // The press and the release fall in separate frames, so the UI sees a button go down and
        // then up.
        Run_Frames(1);
        host->Release(*centre);
        Run_Frames(1);
    }
    engine::Object* canvas = nullptr;
};

TEST(UI_Canvas, Holds_Every_Screen_Under_Its_Stable_Name) {
    Canvas_Fixture f;
    ASSERT_NE(f.canvas, nullptr);
    auto& ui = *Zorv::UI_Control;
    EXPECT_NE(ui.Screen_Touch, nullptr);
    // Compares owners and not just null, to prove that the reference leads to the object at that
    // path and not to another screen of the same type.
    EXPECT_EQ(&ui.Loading_Screen->Owner(), f.At("Loading_Screen"));
    EXPECT_EQ(&ui.Game_Screen->Owner(), f.At("Game_Screen"));
    EXPECT_NE(ui.Home_Screen, nullptr);
    EXPECT_NE(ui.Level_Completed_Screen, nullptr);
    EXPECT_NE(ui.Level_Failed_Screen, nullptr);
    EXPECT_NE(ui.Tutorial_Elements, nullptr);
    EXPECT_NE(ui.Message_Popup_Control, nullptr);
    EXPECT_NE(ui.Not_Enough_Coins_Popup_Control, nullptr);
    ui.Game_Screen->Show();  // the praise words are gathered when the game screen first shows
    // A missing Action_Words counts as zero words, so this fails as a normal expectation instead
    // of crashing.
    EXPECT_GE(ui.Game_Screen->Action_Words ? ui.Game_Screen->Action_Words->Words.size() : 0u, 5u);
    for (const char* path :
         {"Screen_Touch", "Game_Screen/Shop_Button", "Game_Screen/Tap_To_Start_Button", "Game_Screen/Coins/Coins_Text",
          "Level_Completed_Screen/Offer_Buttons/Button_3X", "Level_Completed_Screen/Offer_Buttons/Gauge/Claim_Button",
          "Level_Completed_Screen/Offer_Buttons/No_Thanks_Button",
          "Level_Completed_Screen/After_Offer_Buttons/Continue_Button", "Level_Failed_Screen/Revive_Button",
          "Level_Failed_Screen/No_Thanks_Button", "Not_Enough_Coins_Popup/Panel/Watch_Ad_Button",
          "Not_Enough_Coins_Popup/Panel/Close_Button", "Tutorial_Elements/Tap_And_Hold/Hand"})
        EXPECT_NE(f.At(path), nullptr) << path;
}

TEST(UI_Canvas, Starts_Covered_With_The_Screens_Hidden) {
    Canvas_Fixture f;
    f.Run_Frames(1);
    EXPECT_FLOAT_EQ(Zorv::UI_Control->Loading_Screen->Alpha(), 1);
    EXPECT_TRUE(Zorv::UI_Control->Loading_Screen->Blocks());
    for (const char* path : {"Game_Screen", "Home_Screen", "Level_Completed_Screen", "Level_Failed_Screen",
                             "Message_Popup", "Not_Enough_Coins_Popup", "Tutorial_Elements/Tap_And_Hold"})
        EXPECT_FALSE(f.At(path)->Active_Self()) << path;
    // With the cover hidden at once, the hit test shows what lies below it. A full-screen image
    // left catching touches on some other screen would turn up here in place of Screen_Touch.
    Zorv::UI_Control->Loading_Screen->Hide(0);
    f.Run_Frames(1);
    auto* below = engine::UI_Hit_Test(engine::Vec2(540, 960));
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->Name, "Screen_Touch");  // nothing else catches a touch in play
}

TEST(UI_Canvas, Level_Failed_Buttons_Reach_The_Screen_Through_Taps) {
    Canvas_Fixture f;
    // The opaque loading screen would otherwise catch both taps. The failed screen stays open
    // after a click, so the second tap can follow without showing it again.
    Zorv::UI_Control->Loading_Screen->Hide(0);
    int next = 0, revive = 0;
    Zorv::UI_Control->Level_Failed_Screen->Show([&] { ++next; }, [&] { ++revive; });
    f.Tap("Level_Failed_Screen/Revive_Button");
    f.Tap("Level_Failed_Screen/No_Thanks_Button");
    EXPECT_EQ(revive, 1);
    EXPECT_EQ(next, 1);
}

// Under an open shop the level gets no press: neither from the area above the shop's controls nor
// from its middle, and the game screen's controls are away until the shop closes.
TEST(UI_Canvas, An_Open_Shop_Takes_Every_Press_And_Covers_The_Game_Screen) {
    for (const bool tiered : {false, true}) {
        Canvas_Fixture f;
        Zorv::UI_Control->Loading_Screen->Hide(0);
        Zorv::UI_Control->Game_Screen->Show();
        engine::Object& game_screen = Zorv::UI_Control->Game_Screen->Owner();
        const std::string shop = tiered ? "Shop_Screen_v02" : "Shop_Screen_v01";
        if (tiered)
            Zorv::UI_Control->Shop_Screen_v02->Show();
        else
            Zorv::UI_Control->Shop_Screen_v01->Show();
        f.Run_Frames(2);
        // Four points down the screen, with y growing downwards: the top, above the middle, the
        // centre and the bottom left corner.
        for (engine::Vec2 at :
             {engine::Vec2(540, 150), engine::Vec2(540, 500), engine::Vec2(540, 960), engine::Vec2(60, 1880)}) {
            engine::Object* below = engine::UI_Hit_Test(at);
            ASSERT_NE(below, nullptr) << shop;
            bool in_shop = false;
            // The hit may be a label or panel deep inside the shop, so its parents are walked up
            // to the root in search of the shop's own object.
            for (engine::Object* o = below; o; o = o->Parent()) in_shop = in_shop || o->Name == shop;
            EXPECT_TRUE(in_shop) << shop << " at " << at.x << ", " << at.y << ": " << below->Name;
        }
        // The shop hides the whole game screen and does not just draw over it; closing it must
        // make the same object active again.
        EXPECT_FALSE(game_screen.Active_Self()) << shop;
        if (tiered)
            Zorv::UI_Control->Shop_Screen_v02->Hide();
        else
            Zorv::UI_Control->Shop_Screen_v01->Hide();
        f.Run_Frames(1);
        EXPECT_TRUE(game_screen.Active_Self()) << shop;
        // Once the shop is closed the middle of the screen has to belong to the level again, so
        // nothing of the shop may go on catching touches.
        engine::Object* below = engine::UI_Hit_Test(engine::Vec2(540, 960));
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(below->Name, "Screen_Touch") << shop;
    }
}

// A shop opened where no game screen shows leaves it hidden when it closes.
TEST(UI_Canvas, A_Shop_Closing_Brings_Back_Only_A_Game_Screen_It_Covered) {
    Canvas_Fixture f;
    // Neither screen has been shown before, so the shop has to remember whether it covered an
    // active game screen and not simply switch one on when it closes.
    Zorv::UI_Control->Shop_Screen_v01->Show();
    Zorv::UI_Control->Shop_Screen_v01->Hide();
    EXPECT_FALSE(Zorv::UI_Control->Game_Screen->Owner().Active_Self());
}

// The shop button waits for the level's first press: it goes once the giant walks, stays away
// through a revive (the same level) and is back when the next level is loaded.
TEST(UI_Canvas, The_Shop_Button_Goes_Once_The_Giant_Walks_And_Comes_Back_On_The_Next_Level) {
    Canvas_Fixture f;
    engine::Object* input_object = engine::Create_Object("Input");
    // The canvas alone has no Input_Control, so the test supplies one for its presses to reach; it
    // has to exist before the first step.
    Zorv::Input_Control = input_object->Add_Component<Input_Control>();
    Zorv::UI_Control->Loading_Screen->Hide(0);
    auto& game = *Zorv::Game_Control;
    // The scene id is what tells one level from the next in this test. It is set before the game
    // screen shows, so the first level has an id of its own.
    game.Current_Level_Scene.Id = 7;
    Zorv::UI_Control->Game_Screen->Show();
    engine::Object* shop_button = f.At("Game_Screen/Shop_Button");
    ASSERT_NE(shop_button, nullptr);
    auto press_level = [&] {
        // Well below the centre, on the open part of the screen, where the press is meant for the
        // level and not for a button.
        f.host->Press(engine::Vec2(540, 1300));
        f.Run_Frames(1);
        f.host->Release(engine::Vec2(540, 1300));
        f.Run_Frames(1);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    };
    // The steps run in order on one canvas, each building on the state left by the one before.
    // Playing is still true in the last step, so it is the change of id from 7 to 8 that brings
    // the button back, while hiding and showing the screen under the same id does not.
    const Step steps[] = {
        {"the level is ready", [] {}, true},
        {"a press before play", [&] { press_level(); }, true},
        {"the first press in play",
         [&] {
             game.Playing = true;
             press_level();
         },
         false},
        {"a revive",
         [&] {
             Zorv::UI_Control->Game_Screen->Hide();
             Zorv::UI_Control->Game_Screen->Show();
         },
         false},
        {"the next level", [&] { game.Current_Level_Scene.Id = 8; }, true},
    };
    for (const auto& step : steps) {
        step.act();
        f.Run_Frames(1);
        EXPECT_EQ(shop_button->Active_Self(), step.shown) << step.what;
    }
    // The static is cleared before the object goes, so nothing can reach a destroyed component
    // through it.
    Zorv::Input_Control = nullptr;
    engine::Destroy(input_object);
}

// On a tall phone and on the 9:16 screen of the simulator, each shop keeps every label and control
// above the test banner, its balance clear of the close button, and the character's view in the gap
// between its header and its panel.
TEST(UI_Canvas, Shops_Keep_Clear_Of_The_Banner_And_Show_The_Character_Between_Header_And_Panel) {
    struct Screen {
        int width, height;
    };
    for (const bool tiered : {false, true})
        for (const Screen screen : {Screen{1080, 1920}, Screen{1170, 2532}}) {
            Canvas_Fixture f;
            f.engine->Set_Screen_Size(screen.width, screen.height);
            const std::string name = tiered ? "Shop_Screen_v02" : "Shop_Screen_v01";
            const std::string where =
                name + " at " + std::to_string(screen.width) + "x" + std::to_string(screen.height);
            if (tiered)
                Zorv::UI_Control->Shop_Screen_v02->Show();
            else
                Zorv::UI_Control->Shop_Screen_v01->Show();
            engine::Object* banner = f.At("Test_Ads_Panel/Banner");
            ASSERT_NE(banner, nullptr);
            // Switched on by hand, without an ad being requested, so that the banner has a
            // rectangle to compare with.
            banner->Set_Active(true);
            f.Run_Frames(2);
            engine::Object& shop = *f.At(name);
            const auto banner_rect = engine::UI_Screen_Rect(*banner);
            ASSERT_TRUE(banner_rect) << where;
            for (auto* label : shop.Get_Components_In_Children<engine::Text>()) {
                const auto r = engine::UI_Screen_Rect(label->Owner());
                ASSERT_TRUE(r) << label->Owner().Path();
                // Screen y grows downwards, so Max.y is a label's lower edge and the banner's
                // Min.y its upper one. Half a pixel is allowed for rounding.
                EXPECT_LE(r->Max.y, banner_rect->Min.y + 0.5f)
                    << where << ": " << label->Owner().Path() << " under the banner";
            }
            for (auto* button : shop.Get_Components_In_Children<engine::Button>()) {
                const auto r = engine::UI_Screen_Rect(button->Owner());
                ASSERT_TRUE(r) << button->Owner().Path();
                EXPECT_LE(r->Max.y, banner_rect->Min.y + 0.5f)
                    << where << ": " << button->Owner().Path() << " under the banner";
            }
            engine::Object* balance = f.At(name + "/Header/Balance");
            ASSERT_NE(balance, nullptr) << where;
            const auto balance_rect = engine::UI_Screen_Rect(*balance);
            const auto close_rect = engine::UI_Screen_Rect(*f.At(name + "/Close_Button"));
            ASSERT_TRUE(balance_rect && close_rect) << where;
            // Two rectangles are clear of each other sideways if one ends before the other begins.
            // Both orders are accepted, so the close button may sit on either side.
            EXPECT_TRUE(balance_rect->Max.x < close_rect->Min.x || close_rect->Max.x < balance_rect->Min.x)
                << where << ": the close button covers the balance";

            auto* view =
                tiered ? Zorv::UI_Control->Shop_Screen_v02->Shop_Character_View
                       : Zorv::UI_Control->Shop_Screen_v01->Character_View_Setup->Get_Component<Shop_Character_View>();
            ASSERT_TRUE(view && view->Render_Cam) << where;
            // The viewport is a share of the screen: x and y give its corner, z and w its size.
            // Multiplying by the height gives pixels; for example, y 0.25 and w 0.5 on 1920 pixels
            // would run from 480 to 1440.
            const engine::Vec4 viewport = view->Render_Cam->Viewport;
            const float top = viewport.y * static_cast<float>(screen.height);
            const float bottom = (viewport.y + viewport.w) * static_cast<float>(screen.height);
            const auto header = engine::UI_Screen_Rect(*f.At(name + "/Header"));
            const auto panel = engine::UI_Screen_Rect(*f.At(name + "/Panel"));
            ASSERT_TRUE(header && panel) << where;
            // The view has to begin where the header ends and stop where the panel begins, to
            // within a pixel, and span the full width. A gap or an overlap on either screen size
            // fails.
            EXPECT_NEAR(top, header->Max.y, 1.0f) << where;
            EXPECT_NEAR(bottom, panel->Min.y, 1.0f) << where;
            EXPECT_NEAR(viewport.x, 0, 1e-4f) << where;
            EXPECT_NEAR(viewport.z, 1, 1e-4f) << where;
        }
}

// The failed screen comes with the failure: its buttons are there to be seen and pressed at once, over the
// fall (a tap where a button sits, while nothing showed, once restarted the level or opened a video); only the
// dim behind them waits for the fall to be seen.
TEST(UI_Canvas, The_Failed_Screens_Buttons_Show_With_It_And_Its_Dim_Comes_After_The_Fall) {
    // Each button gets its own canvas, so the tap comes straight after Show in both passes and the
    // other button's counter cannot interfere.
    for (const char* button : {"Revive_Button", "No_Thanks_Button"}) {
        Canvas_Fixture f;
        Zorv::UI_Control->Loading_Screen->Hide(0);
        int next = 0, revive = 0;
        Zorv::UI_Control->Level_Failed_Screen->Show([&] { ++next; }, [&] { ++revive; });
        const std::string path = std::string("Level_Failed_Screen/") + button;
        auto* dim = f.At("Level_Failed_Screen/Background")->Get_Component<engine::Canvas_Group>();
        ASSERT_NE(dim, nullptr);
        EXPECT_TRUE(f.At(path)->Get_Component<engine::Button>()->Is_Shown()) << button;
        f.Tap(path);  // at once
        // Picks the counter that belongs to the button under test.
        EXPECT_EQ(std::string(button) == "Revive_Button" ? revive : next, 1) << button;
        // Time since Show is about 0.6 s here, plus the few frames of the tap, and about 1.8 s at
        // the next check. The dim has to begin after the first and be complete by the second.
        f.Run_Seconds(0.6);
        EXPECT_FLOAT_EQ(dim->Alpha, 0) << "the fall still plays";
        f.Run_Seconds(1.2);
        EXPECT_FLOAT_EQ(dim->Alpha, 1);
        EXPECT_NEAR(f.At("Level_Failed_Screen/Broken_Heart")->Local_Scale().x, 1, 1e-3f);
        EXPECT_EQ(f.At("Level_Failed_Screen/Broken_Heart")->Get_Component<engine::Image>()->Sprite, "Broken_Heart");
    }
}

TEST(UI_Canvas, The_Gauge_Needle_Stops_Short_Of_The_Band_Labels) {
    Canvas_Fixture f;
    f.Run_Frames(1);
    const std::string gauge = "Level_Completed_Screen/Offer_Buttons/Gauge/";
    auto* needle = f.At(gauge + "Indicator/Needle")->Get_Component<engine::Rect_Transform>();
    // The needle turns about the indicator's position, so distances to the labels are measured
    // from there. The indicator and the labels are children of the same gauge, which makes their
    // anchored positions comparable.
    const engine::Vec2 hub = f.At(gauge + "Indicator")->Get_Component<engine::Rect_Transform>()->Anchored_Position;
    int labels = 0;
    // Stops at the first missing number; the count checked after the loop keeps a renamed label
    // from ending it early unnoticed.
    for (int i = 0; auto* label = f.At(gauge + "Band_" + std::to_string(i) + "_Label"); ++i, ++labels) {
        auto* rt = label->Get_Component<engine::Rect_Transform>();
        // Distance from the hub to the label's centre, less half the label's height. With a centre
        // 200 away and a height of 40, the needle must be shorter than 180.
        const float reach = glm::length(rt->Anchored_Position - hub) - rt->Size_Delta.y / 2;
        EXPECT_LT(needle->Size_Delta.y, reach) << label->Name;
    }
    EXPECT_EQ(labels, 5);
}

TEST(UI_Canvas, The_Game_Screen_Names_The_Level_And_Announces_A_Bonus_Level) {
    Canvas_Fixture f;
    Zorv::UI_Control->Loading_Screen->Hide(0);
    // The index starts at 0, so 2 reads as LEVEL 3. The scene is named Level_05 on purpose: the
    // number shown must come from the index and not from the file played.
    Zorv::Game_Control->Current_Level_Index = 2;
    Zorv::Game_Control->Current_Scene_Name = "Level_05";
    Zorv::UI_Control->Game_Screen->Show();
    f.Run_Frames(1);
    auto text = [&] { return f.At("Game_Screen/Level_Banner/Level_Text")->Get_Component<engine::Text>()->Get_Text(); };
    EXPECT_EQ(text(), "LEVEL 3");
    EXPECT_FALSE(f.At("Game_Screen/Level_Banner/Bonus_Announcement")->Active_Self());
    // A bonus level is told by its scene name; the index stays at 2, yet the banner must drop the
    // number.
    Zorv::Game_Control->Current_Scene_Name = "Bonus_Level_02";
    auto* level = engine::Create_Object("Level_Control");
    Zorv::Level_Control = level->Add_Component<Level_Control>();
    f.Run_Frames(2);
    EXPECT_EQ(text(), "BONUS LEVEL");
    EXPECT_TRUE(f.At("Game_Screen/Level_Banner/Bonus_Announcement")->Active_Self());
    f.Run_Seconds(2.5);
    EXPECT_FALSE(f.At("Game_Screen/Level_Banner/Bonus_Announcement")->Active_Self()) << "announced, then gone";
    Zorv::Level_Control = nullptr;
}

TEST(UI_Canvas, The_Loading_Screen_Carries_Its_Art_And_Progress_Until_It_Fades) {
    Canvas_Fixture f;
    f.Run_Seconds(1.0);
    // The art fades through a Canvas_Group of its own, so its alpha has to be checked apart from
    // the loading image's.
    auto* art = f.At("Loading_Screen/Art")->Get_Component<engine::Canvas_Group>();
    auto* fill = f.At("Loading_Screen/Art/Bar/Fill")->Get_Component<engine::Image>();
    EXPECT_FLOAT_EQ(art->Alpha, 1);
    // After one second the bar must have moved but not finished. The bounds are loose, so the
    // loading time may be tuned without touching this test.
    EXPECT_GT(fill->Fill_Amount, 0.2f);
    EXPECT_LT(fill->Fill_Amount, 0.8f);
    EXPECT_NE(f.At("Loading_Screen/Art/Title"), nullptr);
    Zorv::UI_Control->Loading_Screen->Hide(0);
    f.Run_Frames(1);
    EXPECT_FLOAT_EQ(art->Alpha, 0) << "fades with the screen";
    EXPECT_EQ(engine::UI_Hit_Test(engine::Vec2(540, 960))->Name, "Screen_Touch") << "and never catches a touch";
}

TEST(UI_Canvas, The_Level_Complete_Balance_Counts_Up_As_The_Coins_Fly_In) {
    Canvas_Fixture f;
    Zorv::UI_Control->Loading_Screen->Hide(0);
    // The 100 coins already include the 40 won in the level, so the count has to begin at 100 - 40
    // = 60 and climb back to 100.
    Zorv::Game_Control->Coins = 100;
    Zorv::Game_Control->Current_Level_Coins = 40;
    Zorv::UI_Control->Level_Completed_Screen->Show({});
    f.Run_Frames(1);
    const std::string tally = "Level_Completed_Screen/Coin_Tally/";
    auto balance = [&] { return f.At(tally + "Balance/Balance_Text")->Get_Component<engine::Text>()->Get_Text(); };
    auto flying = [&] {
        int n = 0;
        // Adds up the active flags of the numbered coins until a number is missing, which gives
        // the coins visible in this frame.
        for (int i = 0; auto* coin = f.At(tally + "Coin_" + std::to_string(i)); ++i) n += coin->Active_Self();
        return n;
    };
    EXPECT_EQ(balance(), "60") << "what the player had before the level";
    f.Run_Seconds(0.7);
    EXPECT_GT(flying(), 0);
    f.Run_Seconds(1.5);
    EXPECT_EQ(balance(), "100");
    EXPECT_EQ(flying(), 0);
    // A later rise has to be picked up from the coins themselves, without showing the screen
    // again.
    Zorv::Game_Control->Coins = 220;  // a multiplier video paid out
    f.Run_Seconds(1.5);
    EXPECT_EQ(balance(), "220");
    EXPECT_EQ(Zorv::Game_Control->Coins, 220) << "shows the coins, never changes them";
}

// A big crush kicks the drawn view; the camera object stays on its pose, and a fall kicks nothing.
TEST(UI_Canvas, A_Crush_Shows_Its_Coins_Rising_And_Flying_And_Big_Ones_Kick_The_View) {
    Canvas_Fixture f;
    Zorv::UI_Control->Loading_Screen->Hide(0);
    Zorv::UI_Control->Game_Screen->Show();
    auto* rig = engine::Create_Object("Rig");
    auto* view = engine::Create_Object("View", rig);
    auto* pose = engine::Create_Object("Pose", rig);
    // The drawn camera starts at the rig's origin and the pose stands elsewhere, so the equal
    // positions checked below also prove that the control moves the view onto the pose.
    pose->Set_Local_Position(engine::Vec3(0, 3, -3));
    pose->Set_Local_Euler_Angles(engine::Vec3(30, 0, 0));
    auto* control = rig->Add_Component<Camera_Control>();
    control->Camera = view->Add_Component<engine::Camera>();
    control->Target_Cam = pose->Add_Component<engine::Camera>();
    control->Cam_Shake_Duration = 0;
    Zorv::Camera_Control = control;
    auto crush = [&](int coins, bool fail) {
        auto* prop = engine::Create_Object("Prop");
        prop->Set_Local_Position(engine::Vec3(0, 0, 2));
        auto* c = prop->Add_Component<Crush_Object>();
        c->Coins = coins;
        c->Fail = fail;
        c->Crush();
        return c;
    };
    struct Case {
        int coins;
        bool fail, kicks, figure;
    };
    // Small crushes show a figure without a kick and big ones show both. A fall with 60 coins
    // shows neither, so failing outweighs the amount, and a crush worth nothing stays silent.
    for (auto [coins, fail, kicks, figure] :
         {Case{3, false, false, true}, {60, false, true, true}, {60, true, false, false}, {0, false, false, false}}) {
        // Lets the figure, coins and kick of the case before run out, so that exactly one figure
        // can be expected after the crush.
        f.Run_Seconds(2);
        crush(coins, fail);
        int figures = 0;
        for (int i = 0; auto* o = f.At("Game_Screen/Crush_Feedback/Figure_" + std::to_string(i)); ++i)
            if (o->Active_Self()) {
                ++figures;
                EXPECT_EQ(o->Get_Component<engine::Text>()->Get_Text(), "+" + std::to_string(coins));
            }
        EXPECT_EQ(figures, figure ? 1 : 0) << coins;
        float moved = 0;
        int coins_seen = 0;
        for (int frame = 0; frame < 30; ++frame) {
            f.Run_Frames(1);
            // The kick must go into View_Offset alone. If it moved the camera object, the position
            // would leave the pose in some frame of a big crush.
            EXPECT_EQ(view->Position(), pose->Position()) << coins << " coins, frame " << frame;
            // Keeps the largest offset over the 30 frames, because a kick dies away and a single
            // sample could miss it.
            moved = std::max(moved, glm::length(control->Camera->View_Offset));
            for (int i = 0; auto* o = f.At("Game_Screen/Crush_Feedback/Coin_" + std::to_string(i)); ++i)
                coins_seen += o->Active_Self();
        }
        EXPECT_EQ(moved > 0.01f, kicks) << coins << " coins, fail " << fail;
        EXPECT_EQ(coins_seen > 0, figure) << coins;
    }
    f.Run_Seconds(2);
    for (int i = 0; auto* o = f.At("Game_Screen/Crush_Feedback/Figure_" + std::to_string(i)); ++i)
        EXPECT_FALSE(o->Active_Self()) << "gone after its rise";
    Zorv::Camera_Control = nullptr;
}

// The unlock screen's label says what its button does: a video item reads "Free" and "with a video"
// over a button that says it plays one; the player's coins show beside the price of a priced item.
TEST(UI_Canvas, The_Unlock_Screen_Says_What_Its_Button_Does_And_Shows_The_Balance) {
    Canvas_Fixture f;
    std::string error;
    ASSERT_TRUE(f.engine->Load_Manifest(&error)) << error;
    engine::Object* screen = f.engine->Instantiate("Achievement_Show_Screen", f.canvas, &error);
    ASSERT_NE(screen, nullptr) << error;
    Zorv::Game_Control->Coins = 340;
    screen->Set_Active(true);
    // The screen carries three button groups for three kinds of offer. They are switched off and
    // one is switched on by hand, so the labels are read without going through a real unlock.
    for (const char* group : {"RV_Claim_Buttons", "Free_Claim_Buttons", "Buy_Now_Buttons"})
        screen->Find(group)->Set_Active(false);
    screen->Find("RV_Claim_Buttons")->Set_Active(true);
    f.Run_Frames(2);
    auto text_of = [&](const std::string& path) {
        // A missing object or text gives "(none)", so a wrong path shows up as a readable mismatch
        // and not as a crash.
        engine::Object* o = screen->Find(path);
        auto* t = o ? o->Get_Component<engine::Text>() : nullptr;
        return t ? t->Get_Text() : std::string("(none)");
    };
    EXPECT_EQ(text_of("RV_Claim_Buttons/Note"), "with a video");
    EXPECT_EQ(text_of("RV_Claim_Buttons/Watch_Ad_Button/Label"), "WATCH VIDEO");
    ASSERT_NE(screen->Find("Balance"), nullptr);
    ASSERT_NE(screen->Find("Balance")->Get_Component<Coin_Balance>(), nullptr);
    EXPECT_EQ(text_of("Balance/Coins"), "340");
    // One frame is enough: the balance has to follow the coins directly, with no message from the
    // code that spends them.
    Zorv::Game_Control->Coins = 90;  // a purchase
    f.Run_Frames(1);
    EXPECT_EQ(text_of("Balance/Coins"), "90");
}

TEST(UI_Canvas, The_Gauge_Swings_Across_All_Three_Bands) {
    Canvas_Fixture f;
    Zorv::UI_Control->Loading_Screen->Hide(0);
    Zorv::UI_Control->Level_Completed_Screen->Show({});
    std::set<int> seen;
    for (int i = 0; i < 120; ++i) {
        f.Run_Frames(1);
        // The set drops repeats, so after 120 frames it holds the distinct multipliers the needle
        // passed. Comparing it with exactly 2, 3 and 5 catches a band that is never reached as
        // well as a value that should not occur.
        seen.insert(Zorv::UI_Control->Level_Completed_Screen->RV_Gauge_Claimer->Current_Multiplier_Amount);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 5}));
    // The other form is one authored value away.
    Zorv::UI_Control->Level_Completed_Screen->RV_Multiplier_Type = Level_Completed_Screen::e_RV_Multiplier_Type::Button;
    // The form is chosen when the screen is shown, so Show has to run again after the type is
    // changed, and it must hide the gauge left from the first time.
    Zorv::UI_Control->Level_Completed_Screen->Show({});
    EXPECT_TRUE(f.At("Level_Completed_Screen/Offer_Buttons/Button_3X")->Active_Self());
    EXPECT_FALSE(f.At("Level_Completed_Screen/Offer_Buttons/Gauge")->Active_Self());
}

TEST(UI_Canvas, Claim_With_The_Gauge_Then_Continue) {
    Canvas_Fixture f;
    Zorv::UI_Control->Loading_Screen->Hide(0);
    // The level's coins are the player's whole balance here, so the expected total is simply 40
    // times the multiplier, for example 40 * 3 = 120.
    Zorv::Game_Control->Coins = Zorv::Game_Control->Current_Level_Coins = 40;
    int next = 0;
    Zorv::UI_Control->Level_Completed_Screen->Show([&] { ++next; });
    f.Tap("Level_Completed_Screen/Offer_Buttons/Gauge/Claim_Button");
    // The video request does not have to follow the tap at once; it must be pending 0.8 s later.
    f.Run_Seconds(0.8);
    ASSERT_EQ(f.ads->Pending_Count(), 1);
    f.ads->Answer_Oldest("success");
    // Read from the screen, because the multiplier depends on where the needle stood when the tap
    // landed.
    const int multiplier = Zorv::UI_Control->Level_Completed_Screen->RV_Multiplier;
    EXPECT_EQ(Zorv::Game_Control->Coins, 40 * multiplier);
    f.Tap("Level_Completed_Screen/After_Offer_Buttons/Continue_Button");
    EXPECT_EQ(next, 1);
}

TEST(UI_Canvas, Test_Ads_Draw_Their_Panel_And_Take_Its_Buttons) {
    Canvas_Fixture f;
    // Takes the place of the fixture's scripted ads, so here it is time and a press on the panel
    // that finish the video, not the test.
    auto& test_ads = engine::Services::Install(std::make_unique<engine::Test_Ads>());
    Zorv::UI_Control->Loading_Screen->Hide(0);
    f.Run_Frames(1);
    EXPECT_FALSE(f.At("Test_Ads_Panel/Panel")->Active_Self());
    std::string status;
    test_ads.Show_Rewarded_Video([&](const std::string& s, const std::string&, int) { status = s; });
    f.Run_Frames(2);
    EXPECT_TRUE(f.At("Test_Ads_Panel/Panel")->Active_Self());
    EXPECT_EQ(engine::UI_Hit_Test(engine::Vec2(540, 1700))->Name, "Panel");  // the panel takes every touch
    EXPECT_FALSE(f.At("Test_Ads_Panel/Panel/Ad_Claim_Button")->Active_Self());
    // The claim button is hidden while the video runs and has to be there after 5.1 s. The tap
    // then both reports success and closes the panel.
    f.Run_Seconds(5.1);
    f.Tap("Test_Ads_Panel/Panel/Ad_Claim_Button");
    EXPECT_EQ(status, "success");
    EXPECT_FALSE(f.At("Test_Ads_Panel/Panel")->Active_Self());
}

// A headless run's scripted ads are drawn in its screenshots as a player sees the test ads, and its panel
// takes no touch: the script, not a press, answers them.
TEST(UI_Canvas, Scripted_Ads_Are_Drawn_As_The_Test_Ads_And_Take_No_Touch) {
    Canvas_Fixture f;
    // Scripted ads have to be told to draw; the banner and the video are then requested as the
    // game would request them.
    f.ads->Set_Drawn(true);
    Zorv::UI_Control->Loading_Screen->Hide(0);
    f.ads->Show_Banner();
    f.ads->Show_Rewarded_Video([](const std::string&, const std::string&, int) {});
    f.Run_Frames(2);
    EXPECT_TRUE(f.At("Test_Ads_Panel/Banner")->Active_Self());
    ASSERT_TRUE(f.At("Test_Ads_Panel/Panel")->Active_Self());
    EXPECT_EQ(f.At("Test_Ads_Panel/Panel/Title")->Get_Component<engine::Text>()->Get_Text(), "TEST VIDEO AD");
    EXPECT_EQ(f.At("Test_Ads_Panel/Panel/Countdown")->Get_Component<engine::Text>()->Get_Text(), "Reward in 5");
    // The first point is where the interactive test ads catch a touch with their panel; the second
    // lies lower down, near the bottom edge where the banner belongs.
    for (engine::Vec2 at : {engine::Vec2(540, 1700), engine::Vec2(540, 1870)}) {
        engine::Object* hit = engine::UI_Hit_Test(at);
        // The message is built only when the check fails, and that needs a hit, so the pointer it
        // follows is not null.
        EXPECT_FALSE(hit && hit->Is_Descendant_Of(f.At("Test_Ads_Panel"))) << "caught by " << hit->Path();
    }
    f.ads->Answer_Oldest("success");
    f.Run_Frames(1);
    // The answer ends the video alone; the banner is a separate request and stays.
    EXPECT_FALSE(f.At("Test_Ads_Panel/Panel")->Active_Self());
    EXPECT_TRUE(f.At("Test_Ads_Panel/Banner")->Active_Self());
}

}  // namespace

// Every label of every screen, popup and shop button stays readable on a 390 x 844 phone (1170 x 2532
// pixels): at least 11 CSS pixels as drawn, after best fit, with everything shown at once.
TEST(UI_Canvas, Every_Label_Is_At_Least_11_CSS_Pixels_On_A_Phone) {
    Canvas_Fixture f;
    ASSERT_NE(f.canvas, nullptr);
    f.engine->Set_Screen_Size(1170, 2532);
    // 390 / 1080 is about 0.361, so 11 CSS pixels need a drawn size of about 30.5 canvas units.
    const float css_pixels_per_unit = 390.0f / 1080.0f;  // the canvas expands: 1080 units across
    for (const char* prefab : {"Shop_Item_Button_v01", "Shop_Item_Button_v02"}) {
        std::string error;
        // The lists are filled with one item button each, so the labels on the shop items are
        // measured in the place where they appear. If the list is missing the button goes on the
        // canvas and its labels are still checked.
        engine::Object* list = f.At(std::string(prefab).find("v01") != std::string::npos
                                        ? "Shop_Screen_v01/Panel/Scroll/Content"
                                        : "Shop_Screen_v02/Panel/Shop_Menu_0/Scroll/Content");
        EXPECT_NE(f.engine->Instantiate(prefab, list ? list : f.canvas, &error), nullptr) << error;
    }
    // Activates the whole tree, including groups that are not shown together in play, so that no
    // label escapes by being hidden.
    std::function<void(engine::Object*)> show = [&](engine::Object* o) {
        o->Set_Active(true);
        for (engine::Object* child : o->Children()) show(child);
    };
    show(f.canvas);
    f.Run_Frames(2);
    engine::Draw_List_2D drawn;
    // The list is not read afterwards. The collection is run for the labels, whose drawn font size
    // is checked below.
    engine::Collect_UI(drawn);
    int labels = 0;
    for (engine::Text* text : f.canvas->Get_Components_In_Children<engine::Text>(true)) {
        if (text->Value.empty() || text->Drawn_Font_Size() == 0) continue;  // nothing drawn (faded out)
        float scale = 1;
        // Multiplies the scales from the label up to the canvas, which is left out because the
        // factor above already turns canvas units into CSS pixels. A size of 40 under a parent
        // scaled to 0.5 counts as 20 units, about 7 pixels, and fails.
        for (engine::Object* o = &text->Owner(); o && o != f.canvas; o = o->Parent()) scale *= o->Local_Scale().y;
        EXPECT_GE(text->Drawn_Font_Size() * scale * css_pixels_per_unit, 11.0f - 0.01f)
            << text->Owner().Path() << " (\"" << text->Value << "\")";
        ++labels;
    }
    // Guards the loop itself: if most labels were skipped as empty or undrawn, the size check
    // would pass without having tested much.
    EXPECT_GT(labels, 60);
}

// One coin widget in one place: the game screen, both shops and the unlock screen show the balance in the
// same rectangle at the top right, whatever the number, and its pill keeps its size as the number grows.
TEST(UI_Canvas, The_Coins_Show_In_One_Place_On_Every_Screen) {
    Canvas_Fixture f;
    ASSERT_NE(f.canvas, nullptr);
    std::string error;
    ASSERT_NE(f.engine->Instantiate("Achievement_Show_Screen", f.canvas, &error), nullptr) << error;
    for (auto [width, height] : {std::pair{1080, 1920}, std::pair{1170, 2532}}) {
        f.engine->Set_Screen_Size(width, height);
        // Begins anew for each screen size. The first widget measured sets the rectangle that the
        // others have to match.
        std::optional<engine::Screen_Rect> first;
        for (const char* screen : {"Game_Screen", "Shop_Screen_v01", "Shop_Screen_v02", "Achievement_Show_Screen"}) {
            f.At(screen)->Set_Active(true);
            // One digit and seven digits in the same pill: if the widget grew with its text, its
            // left edge would move away from the first rectangle.
            for (const char* number : {"7", "1234567"}) {
                for (engine::Text* t : f.At(screen)->Get_Components_In_Children<engine::Text>())
                    if (t->Owner().Parent()->Name == "Coins" || t->Owner().Parent()->Name == "Balance")
                        t->Set_Text(number);
                f.Run_Frames(2);
                engine::Object* widget =
                    f.At(std::string(screen) + (std::string(screen) == "Game_Screen"        ? "/Coins"
                                                : std::string(screen).rfind("Shop", 0) == 0 ? "/Header/Balance"
                                                                                            : "/Balance"));
                ASSERT_NE(widget, nullptr) << screen;
                const auto r = engine::UI_Screen_Rect(*widget);
                ASSERT_TRUE(r) << screen;
                // The right edge stands 40 canvas units in from the side, which is 40 pixels at a
                // width of 1080 and about 43.3 at 1170, so the expected edges are 1040 and about
                // 1126.7.
                EXPECT_NEAR(r->Max.x, static_cast<float>(width) - 40.0f * width / 1080, 1) << screen << " at the right";
                EXPECT_LT(r->Max.y, 0.1f * static_cast<float>(height)) << screen << " at the top";
                if (!first) first = r;
                EXPECT_NEAR(r->Min.x, first->Min.x, 0.5f) << screen << " with " << number;
                EXPECT_NEAR(r->Min.y, first->Min.y, 0.5f) << screen << " with " << number;
                EXPECT_NEAR(r->Max.y, first->Max.y, 0.5f) << screen << " with " << number;
            }
            // Put away again before the next screen is measured, so the screens are compared one
            // at a time.
            f.At(screen)->Set_Active(false);
        }
    }
}

// The finish confetti flies over the level-complete screen's backdrop and title but under its gauge and
// buttons, so the needle and CLAIM stay clear.
TEST(UI_Canvas, The_Confetti_Flies_Under_The_Gauge_And_Its_Claim_Button) {
    Canvas_Fixture f;
    ASSERT_NE(f.canvas, nullptr);
    f.At("Level_Completed_Screen")->Set_Active(true);
    // The tally's coins come and go as they fly, which could change the number of quads between
    // the calls compared below.
    f.At("Level_Completed_Screen/Coin_Tally")->Set_Active(false);
    // Runs a frame so that a change of active state has taken effect, then returns the place in
    // the quad list where the confetti is drawn, together with the number of quads.
    auto drawn = [&] {
        f.Run_Frames(1);
        engine::Draw_List_2D list;
        engine::Collect_UI(list);
        return std::pair{list.Overlay_Particles_At, list.Quads.size()};
    };
    const auto [marker, all] = drawn();
    // Some quads must come after the confetti, or there would be nothing drawn over it to test.
    ASSERT_LT(marker, all);
    f.At("Level_Completed_Screen/Offer_Buttons")->Set_Active(false);
    const auto [marker_without_offer, fewer] = drawn();
    EXPECT_LT(fewer, all);
    // Quads are drawn in list order. Removing something drawn after the confetti shortens the list
    // and leaves the marker where it was; removing something drawn before it, like the title
    // below, moves the marker down.
    EXPECT_EQ(marker_without_offer, marker) << "the gauge and CLAIM are drawn over the confetti";
    f.At("Level_Completed_Screen/Title")->Set_Active(false);
    EXPECT_LT(drawn().first, marker) << "the title is drawn under it";
}

// The shop's view of the giant draws him and its own backdrop, nothing of the level: a prop of the level set
// down between the view and the giant, in plain sight of the view and nearer than he is, is not drawn in that
// view, in both shops, while his head and what he wears are.
TEST(UI_Canvas, The_Shop_View_Draws_The_Giant_And_No_Prop_Of_The_Level_In_Front_Of_Him) {
    Canvas_Fixture f;
    ASSERT_NE(f.canvas, nullptr);
    std::string error;
    engine::Object* giant = f.engine->Instantiate("Giant", nullptr, &error);
    ASSERT_NE(giant, nullptr) << error;
    engine::Object* head = giant->Find("Pelvis/Torso/Head");
    engine::Object* hair = giant->Find("Pelvis/Torso/Head/Hair");
    ASSERT_TRUE(head && hair);
    // Looks for a draw with both the same mesh and the same matrix. The mesh alone would not do,
    // since two objects can share one, and the matrix tells which of them was drawn.
    auto drawn_in = [](const engine::Camera_Pass& pass, engine::Object& object) {
        auto* renderer = object.Get_Component<engine::Mesh_Renderer>();
        const engine::Mat4 model = renderer->Mesh_Matrix();
        return std::any_of(pass.Meshes.begin(), pass.Meshes.end(), [&](const engine::Mesh_Draw& draw) {
            return draw.Mesh == &renderer->Current_Mesh() && draw.Model == model;
        });
    };
    for (bool tiered : {false, true}) {
        auto* view =
            tiered ? Zorv::UI_Control->Shop_Screen_v02->Shop_Character_View
                   : Zorv::UI_Control->Shop_Screen_v01->Character_View_Setup->Get_Component<Shop_Character_View>();
        ASSERT_TRUE(view && view->Render_Cam);
        if (tiered)
            Zorv::UI_Control->Shop_Screen_v02->Show();
        else
            Zorv::UI_Control->Shop_Screen_v01->Show();
        // Picks one view of the character and lets it run for 30 frames before its position is
        // read, because the prop is placed from that position.
        view->Set_Camera(0);
        f.Run_Frames(30);
        const engine::Camera& cam = *view->Render_Cam;
        // Aims 0.4 below the head, so the line from the eye passes through the upper body and not
        // over it.
        const engine::Vec3 eye = cam.Owner().Position(), middle = head->Position() - engine::Vec3(0, 0.4f, 0);
        engine::Object* prop = f.engine->Instantiate("Prop_Car", nullptr, &error);
        ASSERT_NE(prop, nullptr) << error;
        // Halfway along that line, so the prop stands squarely between the view and the giant.
        prop->Set_Position(eye + (middle - eye) * 0.5f);
        f.Run_Frames(1);
        const auto parts = prop->Get_Components_In_Children<engine::Mesh_Renderer>();
        ASSERT_FALSE(parts.empty());
        engine::Object* body = &parts.front()->Owner();
        const engine::Vec3 seen = cam.World_To_Screen_Point(body->Position(), 1080, 1920);
        // These two checks keep the test meaningful. A prop behind the view, or farther off than
        // the giant, might be missing from the pass for reasons that have nothing to do with the
        // shop.
        ASSERT_GT(seen.z, cam.Near) << tiered << ": the prop is in front of the view";
        // The dot product with the forward direction gives the giant's depth along the view, the
        // same measure as the prop's z, so the two can be compared directly.
        ASSERT_LT(seen.z, glm::dot(middle - eye, cam.Owner().Forward())) << tiered << ": and nearer than the giant";

        const engine::Render_Frame& frame = engine::Build_Frame(1080, 1920);
        const engine::Camera_Pass* pass = nullptr;
        // A frame holds several passes; the shop's is recognised by its view matrix, which must
        // equal the camera's exactly. No frame may therefore run between building the passes and
        // this search.
        for (int i = 0; i < frame.Pass_Count; ++i)
            if (frame.Passes[i].View == cam.View_Matrix()) pass = &frame.Passes[i];
        ASSERT_NE(pass, nullptr) << tiered;
        EXPECT_FALSE(drawn_in(*pass, *body)) << tiered << ": the prop";
        // The head and hair prove that the pass draws something, so the missing prop cannot be
        // explained by an empty pass.
        EXPECT_TRUE(drawn_in(*pass, *head)) << tiered << ": his head";
        EXPECT_TRUE(drawn_in(*pass, *hair)) << tiered << ": his hair";
        // Removed, with a frame for the removal to take effect, before the other shop places a
        // prop of its own.
        engine::Destroy(prop);
        f.Run_Frames(1);
    }
}
