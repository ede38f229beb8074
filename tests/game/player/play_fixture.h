/*
 * Builds a small playable level in code, so that player tests need no shipped content. Calls to
 * sounds, haptics, words, analytics and coins go to a recorder, which writes most of them down as
 * text for a test to count or compare in order. The fixture creates the controllers and a bare
 * character, joins them through the Zorv globals and empties the log once set-up is done. A test
 * then presses, runs frames and releases, and reads the outcomes, the log and the objects' own
 * state.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/player/character_control.h"
#include "game/player/crush_object.h"
#include "game/player/finish_block.h"
#include "game/player/play_calls.h"
#include "game/player/player_control.h"
#include "tests/game/game_fixture.h"

// Play's calls to the rest of the game, written down in order; coins kept as the game keeps them.
struct Recorded_Play_Calls : Play_Calls {
    // One entry for each recorded call, oldest first. The coin getters and setters and the remote
    // lookups leave no entry.
    std::vector<std::string> Log;
    // Total is the player's whole purse and Level what the current level has brought. The setters
    // change one of them each, while earning raises both: from 10 and 0, earning 5 gives 15 and 5
    // and the entry "coins 5".
    int Total = 0, Level = 0;
    // Raw remote values by key, filled by a test before the code under test asks for them.
    std::map<std::string, engine::Remote_Value> Remote;

    int Coins() override { return Total; }
    void Set_Coins(int coins) override { Total = coins; }
    int Current_Level_Coins() override { return Level; }
    void Set_Current_Level_Coins(int coins) override { Level = coins; }
    void Earn_Coins(int amount) override {
        Total += amount;
        Level += amount;
        Log.push_back("coins " + std::to_string(amount));
    }
    void Update_All() override { Log.push_back("update_all"); }
    void Show_Word() override { Log.push_back("word"); }
    void Hide_All_Words() override { Log.push_back("hide_words"); }
    void Play_Confetti() override { Log.push_back("confetti"); }
    void Play(const std::string& sound) override { Log.push_back("sound " + sound); }
    void Play_Foot_Step() override { Log.push_back("sound Foot_Step"); }
    void Play_Small_Coin() override { Log.push_back("sound Small_Coin"); }
    void Play_Crush_Coin() override { Log.push_back("sound Crush_Coin"); }
    // Logged under the name of its sound, in the form Play uses, so the log does not tell this
    // call from Play("Applause_01").
    void Play_Success() override { Log.push_back("sound Applause_01"); }
    void Play_Haptic_Step() override { Log.push_back("haptic step"); }
    void Play_Haptic_Failure() override { Log.push_back("haptic failure"); }
    void Play_Haptic_Success() override { Log.push_back("haptic success"); }
    void Send_Level_Start() override { Log.push_back("analytics Start"); }
    void Send_Level_Complete() override { Log.push_back("analytics Complete"); }
    void Send_Level_Fail() override { Log.push_back("analytics Fail"); }
    void Show_Interstitial() override { Log.push_back("interstitial"); }
    // A key that was not put in Remote gives a default Config_Number; a present one goes through
    // the game's own reader, so its parsing rules apply in tests too.
    Remote_Config_Control::Config_Number Remote_Number(const std::string& key) override {
        auto it = Remote.find(key);
        if (it == Remote.end()) return {};
        return Remote_Config_Control::Read_Config_Number(key, it->second);
    }

    // Entries must match whole: counting "word" does not count "hide_words".
    int Count(const std::string& entry) const {
        int n = 0;
        for (auto& e : Log) n += e == entry;
        return n;
    }
};

// A level in the making: the main game controller (for timed calls), a player controller and a
// character with level feet at z = 0, all built by code.
struct Play_Fixture : Game_World {
    Recorded_Play_Calls calls;
    engine::Object* level_root = nullptr;
    Player_Control* player = nullptr;
    Character_Control* character = nullptr;
    std::vector<std::string> outcomes;

    // The order matters: the character is built before the player controller is given its fields,
    // because the camera target is read from it, and Init_Player comes after those fields are set.
    // The log is cleared last, so a test counts only what it causes itself.
    explicit Play_Fixture(double fps = 60) {
        frames_per_second = fps;
        New_Game(false);
        content->Put("manifest.json", R"({"layers": ["Default", "Crush_Object"]})");
        engine->Load_Manifest();
        Play_Calls::Install(&calls);
        engine::Create_Object("Main")->Add_Component<Main_Game_Control>();
        level_root = engine::Create_Object("Level_Control");
        Build_Character();
        player = level_root->Add_Component<Player_Control>();
        player->Character_Control = character;
        player->Camera_Target = character->Camera_Target;
        Zorv::Player_Control = player;
        // Both endings go into one list, so a test can check that a level ended once and in which
        // way.
        player->Init_Player([this] { outcomes.push_back("completed"); }, [this] { outcomes.push_back("failed"); });
        calls.Log.clear();
    }
    // The recorder and the globals point at things this fixture holds. This body runs before the
    // members and the base are destroyed, so nothing is left pointing at them for the next test.
    // Level_Control is cleared as well because a derived fixture may have set it.
    ~Play_Fixture() {
        Play_Calls::Install(nullptr);
        Zorv::Player_Control = nullptr;
        Zorv::Level_Control = nullptr;
    }

    // Index 0 of Foot_List is the left foot and index 1 the right. The character gets no colliders
    // and no ragdoll bodies here; a test that needs contacts adds its own, as the landing marker's
    // fixture does.
    void Build_Character() {
        engine::Object* root = engine::Create_Object("Character", level_root);
        engine::Object* left = engine::Create_Object("Foot_L", root);
        engine::Object* right = engine::Create_Object("Foot_R", root);
        engine::Object* pelvis = engine::Create_Object("Pelvis", root);
        engine::Object* target = engine::Create_Object("Camera_Target", root);
        left->Set_Position({-0.08f, 0.09f, 0});
        right->Set_Position({0.08f, 0.09f, 0});
        pelvis->Set_Position({0, 0.98f, 0});
        target->Set_Position({0, 0.98f, 0});
        character = root->Add_Component<Character_Control>();
        character->Foot_List = {left, right};
        character->Pelvis = pelvis;
        character->Camera_Target = target;
    }

    engine::Object* Foot(int index) const { return character->Foot_List[index]; }

    // Stands at x = 0, midway between the feet, and has no collider of its own.
    Crush_Object* Add_Crushable(const std::string& name, float z, int coins = 0) {
        engine::Object* o = engine::Create_Object(name, level_root);
        o->Set_Position({0, 0, z});
        auto* crush = o->Add_Component<Crush_Object>();
        crush->Coins = coins;
        return crush;
    }
    // Placed at z = 3, well ahead of the feet, which start at z = 0.
    Crush_Object* Add_Hazard(const std::string& name, bool slide, bool ragdoll, int coins = 0) {
        auto* hazard = Add_Crushable(name, 3, coins);
        hazard->Fail = true;
        hazard->Slide = slide;
        hazard->Ragdoll = ragdoll;
        return hazard;
    }
    Finish_Block* Add_Block(const std::string& name, float z, int multiply, bool finish_on_step,
                            engine::Object* parent = nullptr) {
        engine::Object* o = engine::Create_Object(name, parent ? parent : level_root);
        o->Set_Position({0, 0, z});
        auto* block = o->Add_Component<Finish_Block>();
        block->Multiply = multiply;
        block->Finish_On_Step = finish_on_step;
        return block;
    }

    // The press stays held through any frames run after it, until Release.
    void Press() { player->On_Pointer_Down({0, 0}); }
    void Release() { player->On_Pointer_Up({0, 0}); }
    void Frames(int n) { host->Run_Frames(n); }
};
