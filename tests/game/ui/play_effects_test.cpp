// What play draws around a fall and a change of level, on the shipped game: where and when each effect
// shows, and that it stays out of play (no collider, outside the character and the level, no touch caught).
// That the game's trace is the same with the effects as without them is checked by
// tests/scenarios/check_effects_change_nothing.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/host/app_start.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/particles.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui.h"
#include "game/levels/level_control.h"
#include "game/player/character_control.h"
#include "game/player/crush_object.h"
#include "game/player/player_control.h"
#include "game/ui/fall_effects.h"
#include "game/ui/game_screen.h"
#include "game/ui/level_completed_screen.h"
#include "game/ui/level_wipe.h"
#include "game/ui/screen_exit.h"
#include "game/ui/ui_control.h"
#include "tests/game/game_fixture.h"

namespace {

// The shipped game from its start, its saved game at `level_index`, until that level plays.
struct Shipped_Game : Game_World {
    // Null until the scene has loaded; At looks its paths up from here.
    engine::Object* canvas = nullptr;

    // The order matters: the saved game, the content and the engine's modules must be in place
    // before Load_Scene, because the game starts from them. The constructor returns with the
    // chosen level in play.
    explicit Shipped_Game(int level_index) {
        flow_starts = true;
        remote_waits = false;
        New_Game(false);
        // The store is kept in memory, so each game begins with exactly the values written below
        // and leaves nothing behind for the next test.
        auto& prefs = engine::Services::Install(std::make_unique<engine::Memory_Prefs_Store>());
        prefs.Set_Int("Save_Data_Version", 3);
        prefs.Set_Int("Coins", 140);
        prefs.Set_Int("Current_Level_Index", level_index);
        // Videos answer themselves, so none can hold up the way to the next level.
        ads->Set_Mode(engine::Scripted_Ads::Mode::Always_Success);
        engine->Set_Content(std::make_shared<engine::Directory_Content>(engine::Default_Content_Dir()));
        std::string error;
        // gtest's ASSERT macros return from the function and cannot be used in a constructor, so a
        // failure here is recorded and the setup goes on.
        EXPECT_TRUE(engine->Load_Manifest(&error)) << error;
        engine::Install_Modules(*engine);
        engine::Install_Physics(*engine);
        scene = engine->Load_Scene("Game", &error);
        EXPECT_NE(scene, nullptr) << error;
        // Zorv::UI_Control is read after the load because the scene supplies it.
        canvas = &Zorv::UI_Control->Owner();
        EXPECT_TRUE(Run_Until([] { return Zorv::Game_Control->Playing; }, 15)) << "the level never played";
        Seconds(0.5);
    }

    // Tests the condition before each frame, so one that already holds costs no time, and once
    // more after the last. A limit of 5 s allows 300 frames; false means the time ran out.
    bool Run_Until(const std::function<bool()>& holds, double seconds) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (holds()) return true;
            host->Run_Frames(1);
        }
        return holds();
    }
    // Rounds to the nearest whole frame at 60 a second: 0.25 s is 15 frames. Without the added
    // half, a product just under a whole number would lose a frame.
    void Seconds(double s) { host->Run_Frames(static_cast<int>(s * 60 + 0.5)); }

    // The first hazard of the level that throws the giant down (or slides his foot away).
    Crush_Object* Hazard(bool slide) const {
        // Takes the first match in the level's own order. A hazard that does not slide must also
        // have Ragdoll set; for a sliding one that flag is ignored. Callers check for null, as a
        // level may hold no such hazard.
        for (Crush_Object* c : Zorv::Level_Control->Crush_Objects)
            if (c->Fail && c->Slide == slide && (slide || c->Ragdoll)) return c;
        return nullptr;
    }
    engine::Object* At(const std::string& path) const { return canvas->Find(path); }
    // Searches the whole scene, inactive objects included, since the effects live outside the
    // level and may be switched off between uses.
    Fall_Effects* Effects() const {
        for (engine::Object* root : scene->Root_Objects())
            if (auto* effects = root->Get_Component_In_Children<Fall_Effects>(true)) return effects;
        return nullptr;
    }
    // Lifts the first foot a little over the road, as a press does, so that a foot is the one carried.
    void Lift_A_Foot() {
        const engine::Vec2 centre(engine::Screen_Width() / 2.0f, engine::Screen_Height() * 0.6f);
        // There is no release, so the foot is still being carried when a test sets off the hazard.
        host->Press(centre);
        Seconds(0.25);
    }
};

// An object counts as within itself, and a null ancestor contains nothing.
bool Within(const engine::Object& object, const engine::Object* ancestor) {
    return ancestor && (&object == ancestor || object.Is_Descendant_Of(ancestor));
}

// Nothing of play: no collider, no crushable, outside the level and the character.
void Expect_Out_Of_Play(const engine::Object& effect, const std::string& what) {
    // The true argument takes in inactive children, so a collider on a part that is hidden at the
    // moment is found too.
    EXPECT_TRUE(effect.Get_Components_In_Children<engine::Collider>(true).empty()) << what << " has a collider";
    EXPECT_TRUE(effect.Get_Components_In_Children<Crush_Object>(true).empty()) << what << " can be crushed";
    EXPECT_FALSE(Within(effect, &Zorv::Level_Control->Owner())) << what << " is in the level";
    EXPECT_FALSE(Within(effect, &Zorv::Player_Control->Character_Control->Owner())) << what << " is on the giant";
}

// Drops the height, so distances are measured along the road and an effect may sit above the mine.
engine::Vec2 Ground(const engine::Vec3& p) { return {p.x, p.z}; }

TEST(Play_Effects, A_Mine_Goes_Off_Where_It_Lies_As_It_Is_Set_Off) {
    Shipped_Game game(0);
    Crush_Object* mine = game.Hazard(false);
    ASSERT_NE(mine, nullptr) << "the first level has no mine";
    Fall_Effects* effects = game.Effects();
    ASSERT_TRUE(effects && effects->Flash && effects->Smoke && effects->Debris);
    game.Lift_A_Foot();
    // Checked before the blast, so that what is seen afterwards can only have come from the crush.
    EXPECT_FALSE(effects->Flash->Owner().Active_In_Hierarchy()) << "a flash before the blast";
    EXPECT_EQ(effects->Smoke->Particle_Count() + effects->Debris->Particle_Count(), 0);

    // Sets the mine off directly instead of steering a foot onto it; the one frame after it lets
    // the effects respond.
    mine->Crush();
    game.host->Run_Frames(1);
    EXPECT_TRUE(effects->Flash->Owner().Active_In_Hierarchy());
    EXPECT_LT(glm::distance(Ground(effects->Flash->Owner().Position()), Ground(mine->Owner().Position())), 0.05f);
    ASSERT_NE(effects->Screen_Flash, nullptr) << "no flash of the screen";
    EXPECT_TRUE(effects->Screen_Flash->Owner().Active_In_Hierarchy());
    for (engine::Particle_System* burst : {effects->Smoke, effects->Debris}) {
        ASSERT_GT(burst->Particle_Count(), 0) << burst->Owner().Name;
        // One frame after the blast the particles have hardly moved, so the farthest of them still
        // shows where the burst began.
        float farthest = 0;
        for (const auto& p : burst->Particles())
            farthest =
                std::max(farthest, glm::distance(Ground(burst->World_Position(p)), Ground(mine->Owner().Position())));
        EXPECT_LT(farthest, 0.5f) << burst->Owner().Name << ": particles far from the mine";
    }
    Expect_Out_Of_Play(effects->Owner(), "the blast");
    // Waits by the effect's own Flash_Time, so the test still holds if that time is tuned.
    game.Seconds(effects->Flash_Time + 0.1);
    EXPECT_FALSE(effects->Flash->Owner().Active_In_Hierarchy()) << "the flash stays";
    EXPECT_FALSE(effects->Screen_Flash->Owner().Active_In_Hierarchy()) << "the screen stays white";
}

TEST(Play_Effects, A_Slip_Flies_A_Drawn_Copy_Of_The_Peel_While_The_Peel_Stays_On_The_Foot) {
    Shipped_Game game(1);
    Crush_Object* peel = game.Hazard(true);
    ASSERT_NE(peel, nullptr) << "the second level has no peel";
    Fall_Effects* effects = game.Effects();
    ASSERT_TRUE(effects && effects->Flying_Copy && effects->Skid);
    game.Lift_A_Foot();
    const Character_Control& character = *Zorv::Player_Control->Character_Control;
    // Kept from before the crush, so that the later checks compare with the foot that was being
    // carried when the peel was trodden on.
    const engine::Object* foot = character.Selected_Foot();
    peel->Crush();
    game.host->Run_Frames(1);
    engine::Object& copy = *effects->Flying_Copy;
    ASSERT_TRUE(copy.Active_In_Hierarchy()) << "no copy flies";
    ASSERT_GT(copy.Child_Count(), 0);
    // The peel's own pieces, not its warning paint and posts.
    std::vector<std::string> pieces, copied;
    for (engine::Object* piece : peel->Owner().Children())
        if (piece->Get_Component<engine::Mesh_Renderer>() && piece->Name.rfind("Warning_", 0) != 0)
            pieces.push_back(piece->Name);
    for (engine::Object* piece : copy.Children()) {
        EXPECT_NE(piece->Get_Component<engine::Mesh_Renderer>(), nullptr) << piece->Name << " draws nothing";
        copied.push_back(piece->Name);
    }
    // Comparing the lists in order catches a missing piece, an extra one and a repeated one alike.
    EXPECT_EQ(copied, pieces);
    Expect_Out_Of_Play(copy, "the flying copy");
    Expect_Out_Of_Play(effects->Skid->Owner(), "the skid");
    EXPECT_TRUE(effects->Skid->Owner().Active_In_Hierarchy());
    // Only the sideways position is compared with the foot; along the road the skid grows as the
    // foot slides.
    EXPECT_NEAR(effects->Skid->Owner().Position().x, foot->Position().x, 0.02f) << "the skid is not under the foot";
    EXPECT_LT(effects->Skid->Owner().Position().y, 0.02f) << "the skid is not on the road";
    EXPECT_FALSE(effects->Flash->Owner().Active_In_Hierarchy()) << "a slip blasts";

    game.Seconds(0.4);
    // The peel must remain a child of the foot while its copy is already more than 0.3 away: what
    // flies is a drawing, not the hazard.
    EXPECT_EQ(peel->Owner().Parent(), foot) << "the peel itself left the foot";
    EXPECT_GT(glm::distance(copy.Position(), peel->Owner().Position()), 0.3f) << "the copy stays with the peel";
    EXPECT_GT(effects->Skid->Size().z, 0.1f) << "the skid does not follow the slide";
    // The copy has already flown for 0.4 s, so a further full Copy_Time ends that much after it
    // should have landed.
    game.Seconds(effects->Copy_Time);
    EXPECT_FALSE(copy.Active_In_Hierarchy()) << "the copy never lands";
}

TEST(Play_Effects, The_Game_Screen_Goes_At_Once_And_A_Copy_Of_It_Slides_Away_Catching_No_Touch) {
    Shipped_Game game(0);
    Game_Screen& screen = *Zorv::UI_Control->Game_Screen;
    engine::Object* exit_object = game.At("Game_Screen_Exit");
    ASSERT_NE(exit_object, nullptr);
    auto* exit = exit_object->Get_Component<Screen_Exit>();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit_object->Child_Count(), 0) << "a copy while the screen is up";
    // Read while the screen is still up, to compare with the text in the copy.
    const std::string coins = screen.Coins_Indicator->Get_Text();
    game.Lift_A_Foot();

    game.Hazard(false)->Crush();
    game.host->Run_Frames(1);
    EXPECT_FALSE(screen.Owner().Active_Self()) << "the screen itself must go at once";
    ASSERT_TRUE(exit->Playing());
    engine::Object* coin_copy = exit_object->Find("Game_Screen_Exit/Coins_Exit/Coins_Text_Exit");
    ASSERT_NE(coin_copy, nullptr) << "the coins are not in the copy";
    EXPECT_EQ(coin_copy->Get_Component<engine::Text>()->Get_Text(), coins);
    EXPECT_NE(coin_copy->Name, screen.Coins_Indicator->Owner().Name) << "a path to the screen's coins finds the copy";
    EXPECT_FALSE(Within(*coin_copy, &screen.Owner()));
    EXPECT_TRUE(exit_object->Get_Components_In_Children<engine::Button>(true).empty()) << "the copy has buttons";
    // Each graphic is checked by its flag, hidden ones included; the hit test below then confirms
    // it at the middle of the coins.
    for (auto* graphic : exit_object->Get_Components_In_Children<engine::Graphic>(true))
        EXPECT_FALSE(graphic->Raycast_Target) << graphic->Owner().Path() << " catches touches";
    const auto first = engine::UI_Screen_Rect(*coin_copy);
    ASSERT_TRUE(first);
    // Runs at most once, as hit is cleared after the first pass. If the touch lands on nothing,
    // the body is skipped and the check holds.
    for (engine::Object* hit = engine::UI_Hit_Test(first->Center()); hit; hit = nullptr)
        EXPECT_FALSE(Within(*hit, exit_object)) << "a touch on the copy lands on " << hit->Path();

    game.Seconds(exit->Duration / 2);
    const auto later = engine::UI_Screen_Rect(*coin_copy);
    ASSERT_TRUE(later);
    // Screen y grows downwards, so sliding up makes it smaller.
    EXPECT_LT(later->Center().y, first->Center().y - 5) << "the coins do not slide up";
    EXPECT_LT(exit->Group->Alpha, 0.8f) << "the copy does not fade";
    game.Seconds(exit->Duration / 2 + 0.05);
    EXPECT_FALSE(exit->Playing());
    // Gives the finished copy one more frame to be removed before the children are counted.
    game.host->Run_Frames(1);
    EXPECT_EQ(exit_object->Child_Count(), 0) << "the copy stays";
}

TEST(Play_Effects, A_Screen_Back_Before_Its_Copy_Has_Gone_Drops_The_Copy) {
    Shipped_Game game(0);
    Game_Screen& screen = *Zorv::UI_Control->Game_Screen;
    auto* exit = game.At("Game_Screen_Exit")->Get_Component<Screen_Exit>();
    // Hiding the screen directly is enough to start the copy; no fall is needed.
    screen.Hide();
    game.host->Run_Frames(2);
    ASSERT_TRUE(exit->Playing());
    // Shown again while the copy still plays, so the copy has to be dropped early and not left to
    // run out.
    screen.Show();
    game.host->Run_Frames(2);
    EXPECT_FALSE(exit->Playing());
    EXPECT_EQ(exit->Owner().Child_Count(), 0) << "the copy is drawn over the screen";
}

// From the finish to the next level's play: the wipe is down (and catches no touch) before the old level
// goes and while the next level's screen comes up, and lifts once it plays.
TEST(Play_Effects, The_Wipe_Covers_The_Change_Of_Level_Catching_No_Touch) {
    Shipped_Game game(0);
    auto* wipe = game.At("Play_Overlays/Level_Wipe")->Get_Component<Level_Wipe>();
    ASSERT_TRUE(wipe && wipe->Group);
    // A handle, not a pointer: once the scene is gone, looking the handle up gives null, where a
    // pointer would dangle.
    const engine::Scene_Handle old_level = Zorv::Level_Control->Owner().Owning_Scene()->Ref();
    Zorv::Player_Control->Finish_Reached(1, true);
    ASSERT_TRUE(game.Run_Until([] { return Zorv::UI_Control->Level_Completed_Screen->Owner().Active_Self(); }, 5));
    game.Seconds(4);
    EXPECT_EQ(wipe->Group->Alpha, 0) << "the wipe covers the level-complete screen";
    engine::Object* no_thanks = game.At("Level_Completed_Screen/Offer_Buttons/No_Thanks_Button");
    ASSERT_NE(no_thanks, nullptr);
    const auto at = engine::UI_Center_On_Screen(*no_thanks);
    ASSERT_TRUE(at);
    // Goes through the host's touch input at the button's centre, so the wipe, or anything else
    // lying over the button, would stop the press.
    game.host->Press(*at);
    game.host->Release(*at);

    // Alpha runs from 0 to 1, so -1 means not seen yet. If either moment never comes, the checks
    // for 1 below fail.
    float alpha_when_old_level_went = -1, alpha_when_screen_came = -1;
    bool screen_was_up = false, touch_caught = false, confetti_over_wipe = false;
    const engine::Vec2 centre(engine::Screen_Width() / 2.0f, engine::Screen_Height() / 2.0f);
    // Gives up after 1200 frames, 20 s. Otherwise it ends when the next level plays and the wipe
    // has lifted completely.
    for (int frame = 0; frame < 60 * 20 && !(Zorv::Game_Control->Playing && wipe->Group->Alpha == 0); ++frame) {
        game.host->Run_Frames(1);
        // Noted once, on the first frame where the handle no longer finds the old scene.
        if (alpha_when_old_level_went < 0 && !engine::Engine::Current().Find(old_level))
            alpha_when_old_level_went = wipe->Group->Alpha;
        const bool screen_up = Zorv::UI_Control->Game_Screen->Owner().Active_Self();
        // Noted on the frame where the screen goes from hidden to shown, by comparing with the
        // frame before.
        if (screen_up && !screen_was_up) alpha_when_screen_came = wipe->Group->Alpha;
        screen_was_up = screen_up;
        // Looked at on every frame where the wipe is at all visible, half-faded ones included; a
        // single catch is remembered to the end.
        if (wipe->Group->Alpha > 0)
            if (engine::Object* hit = engine::UI_Hit_Test(centre)) touch_caught |= Within(*hit, &wipe->Owner());
        if (wipe->Group->Alpha == 1) {
            engine::Draw_List_2D drawn;
            engine::Collect_UI(drawn);
            // Overlay_Particles_At is a place among the quads. At or past their count, the
            // particles come after the last quad and so over the wipe; SIZE_MAX, no place given,
            // counts as over it too.
            confetti_over_wipe |= drawn.Overlay_Particles_At >= drawn.Quads.size();
        }
    }
    EXPECT_EQ(alpha_when_old_level_went, 1) << "the old level is seen going";
    EXPECT_EQ(alpha_when_screen_came, 1) << "the next level's screen is seen over the old one";
    EXPECT_FALSE(touch_caught) << "the wipe catches touches";
    EXPECT_FALSE(confetti_over_wipe) << "the finish's confetti is drawn over the wipe";
    engine::Draw_List_2D drawn;
    engine::Collect_UI(drawn);
    // With the wipe up again no place among the quads may be left set, so particles are back on
    // top of the whole UI.
    EXPECT_EQ(drawn.Overlay_Particles_At, SIZE_MAX) << "particles stay under the lifted wipe";
    EXPECT_TRUE(Zorv::Game_Control->Playing);
    // Tells a wipe that lifted from a loop that simply ran out of frames.
    EXPECT_EQ(wipe->Group->Alpha, 0) << "the wipe never lifts";
}

}  // namespace
