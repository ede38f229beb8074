#pragma once
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class Object;
}
class Character_Control;
class Wearing_Control;
class Crush_Object;
class Pointer_Down_Listener;
class Pointer_Up_Listener;
class Drag_Listener;

// A crush as its watchers see it: the object crushed and what it was (the crushable's fields of these names).
struct Crush_Seen {
    engine::Object* Object = nullptr;
    int Coins = 0;
    bool Fail = false;
    bool Slide = false;
    bool Ragdoll = false;
};

// The hub of play in one level: input to the walk, crushes and finish contacts to an outcome, the
// feedback of play, and foot landings to the step listeners.
class Player_Control : public engine::Component {
public:
    ::Character_Control* Character_Control = nullptr;
    ::Wearing_Control* Wearing_Control = nullptr;
    engine::Callback<> Level_Completed_Callback;
    engine::Callback<> Level_Failed_Callback;
    engine::Object* Camera_Target = nullptr;  // what the game camera follows during play
    Crush_Object* Last_Crush_Object = nullptr;
    std::string Last_Crush_Name() const;    // its object's name; empty until the first crush
    engine::Object* Selected_Foot() const;  // the character's foot in play; none without a two-footed character
    bool Failed = false;
    Crush_Object* Failed_On = nullptr;
    int Multiply_Amount = 1;
    std::vector<engine::Callback<int>> Step_Listeners;  // no duplicates
    bool Finished = false;
    bool Multiplier_Reached = false;

    void Init_Player(engine::Callback<> level_complete, engine::Callback<> level_failed);
    void On_Pointer_Down(engine::Vec2 pos);
    void On_Pointer_Up(engine::Vec2 pos);
    void On_Drag(engine::Vec2 delta);
    void Update_Player_Control();
    void Fixed_Update_Player_Control();

    void Object_Crushed(Crush_Object* crush_obj);
    void Finish_Reached(int multiply, bool finish_now);

    void Add_Step_Listener(engine::Callback<int> callback);
    void Remove_Step_Listener(const engine::Callback<int>& callback);
    void Stepped(int foot_index);

    // One outcome per play: once the completion or the failure has been reported, later contacts
    // still have their effects and coins but decide nothing, until play resumes after a revive.
    bool Outcome_Reported() const { return outcome_reported_; }
    // Play resumes after a revive: contacts count again, and a giant felled into a ragdoll stands up as at
    // a level's start where it stood, or a metre before the hazard that felled it if that is farther back.
    // Called by the revive section when it resumes play; input or a frame tick after an outcome also runs
    // it (only a revive lets those through).
    void Revive_Player();
    // While a level section runs (a drop waiting for its tap), presses, releases and drags go to it and the
    // walk waits. Set by the level's section starter with the section as each listener; none when no section runs.
    // Told of every crush of any level after the game has taken it (coins earned, the fall begun), for what
    // only shows it: figures, flying coins, a camera kick, a blast. In the order they were added; a watcher
    // added twice is told once. Crushables tell them.
    static void Add_Crush_Watcher(const engine::Callback<const Crush_Seen&>& watcher);
    static void Remove_Crush_Watcher(const engine::Callback<const Crush_Seen&>& watcher);
    static void Tell_Crush_Watchers(const Crush_Seen& crush);
    void Set_Running_Section(Pointer_Down_Listener* down, Pointer_Up_Listener* up, Drag_Listener* drag) {
        section_down_ = down;
        section_up_ = up;
        section_drag_ = drag;
    }

private:
    void Level_Completed();
    void Level_Failed();
    void Finish_With_Multiplier();
    void Call_Step_Listeners(int foot_index);
    void Resume_If_Revived();

    bool outcome_reported_ = false;
    Pointer_Down_Listener* section_down_ = nullptr;
    Pointer_Up_Listener* section_up_ = nullptr;
    Drag_Listener* section_drag_ = nullptr;
};
