/*
 * Plays sounds by object name and sends haptics through one switch. Awake gathers the sound
 * sources, and both forms of Play look a source up by name and do nothing when none matches. The
 * named operations are fixed choices of sound or haptic type on top of these. The continuous
 * haptic is a chain of single pulses, each scheduling the next for as long as a shared flag stays
 * set.
 */
#include "game/services/audio_control.h"

#include "engine/audio/sound_source.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/sequence.h"
#include "engine/services/services.h"

ZORV_COMPONENT(Audio_Control, 0) {
    Field.Method("Play_Success", &Audio_Control::Play_Success);
    Field.Method("Play_Menu_Click", &Audio_Control::Play_Menu_Click);
    Field.Method("Play_Haptic_Continuous", &Audio_Control::Play_Haptic_Continuous);
    Field.Method("Stop_Haptic_Continuous", &Audio_Control::Stop_Haptic_Continuous);
}

// The sources are gathered once, so one added below this object later is not found by name.
void Audio_Control::Awake() {
    for (auto* source : Owner().Get_Components_In_Children<engine::Sound_Source>()) Audio_Sources.push_back(source);
}

// When names repeat, the first source in the list wins. Destroyed sources stay in the list, so
// they have to be ruled out before their owner is asked for its name.
engine::Sound_Source* Audio_Control::Find(const std::string& name) const {
    for (auto* source : Audio_Sources)
        if (source && !source->Is_Destroyed() && source->Owner().Name == name) return source;
    return nullptr;
}

void Audio_Control::Play(const std::string& name) {
    if (auto* source = Find(name)) source->Play();
}

// The argument is the spread around normal pitch: 0.1 picks between 0.9 and 1.1, and 0 puts the
// pitch back to 1.
void Audio_Control::Play(const std::string& name, float randomize_pitch) {
    auto* source = Find(name);
    if (!source) return;
    // The pitch stays on the source: later plays of this sound keep it until it is set again.
    source->Pitch = engine::Random_Range(1 - randomize_pitch, 1 + randomize_pitch);
    source->Play();
}

namespace {
// These must equal the names of the sound objects exactly, since a name that matches none plays
// nothing and reports nothing.
constexpr const char* Success_Sound = "Applause_01";
constexpr const char* Fail_Sound = "Fail";
constexpr const char* Menu_Click_Sound = "Menu_Click";
constexpr const char* Buy_Item_Sound = "Buy_Item";
constexpr const char* New_Item_Sound = "New_Item";
constexpr const char* Foot_Step_Sound = "Foot_Step";
constexpr const char* Small_Coin_Sound = "Small_Coin";
constexpr const char* Crush_Coin_Sound = "Crush_Coin";
constexpr const char* Coin_Collect_Sound = "Coin_Collect";
}  // namespace

// A sound added for a new named operation has to be listed here too, or a check that reads this
// list will not cover it.
const std::vector<std::string>& Audio_Control::Operation_Sound_Names() {
    static const std::vector<std::string> names = {Success_Sound,    Fail_Sound,       Menu_Click_Sound,
                                                   Buy_Item_Sound,   New_Item_Sound,   Foot_Step_Sound,
                                                   Small_Coin_Sound, Crush_Coin_Sound, Coin_Collect_Sound};
    return names;
}

void Audio_Control::Play_Success() { Play(Success_Sound); }
void Audio_Control::Play_Fail() { Play(Fail_Sound); }
void Audio_Control::Play_Menu_Click() { Play(Menu_Click_Sound); }
void Audio_Control::Play_Buy_Item() { Play(Buy_Item_Sound); }
void Audio_Control::Play_New_Item() { Play(New_Item_Sound); }
void Audio_Control::Play_Foot_Step() { Play(Foot_Step_Sound); }
void Audio_Control::Play_Small_Coin() { Play(Small_Coin_Sound); }
void Audio_Control::Play_Crush_Coin() { Play(Crush_Coin_Sound); }
void Audio_Control::Play_Coin_Collect() { Play(Coin_Collect_Sound); }

// Read from the store on every call, so a change of the switch applies from the next haptic on.
// The Play functions above do not consult it.
bool Audio_Control::Sound_On() { return engine::Services::Prefs().Get_Int(Sound_Key, 1) != 0; }

void Audio_Control::Play_Haptic(engine::Haptic_Type type) {
    if (Sound_On()) engine::Services::Haptics().Play(type);
}

void Audio_Control::Play_Haptic_Success() { Play_Haptic(engine::Haptic_Type::Success); }
void Audio_Control::Play_Haptic_Step() { Play_Haptic(engine::Haptic_Type::Medium_Impact); }
void Audio_Control::Play_Haptic_Failure() { Play_Haptic(engine::Haptic_Type::Failure); }
void Audio_Control::Play_Haptic_Heavy() {}
// The service has no heavy pattern; a medium impact is the nearest it has, so the continuous one is felt.
void Audio_Control::Play_Haptic_Medium() { Play_Haptic(engine::Haptic_Type::Medium_Impact); }

void Audio_Control::Play_Haptic_Continuous() {
    Haptic_Continuous_Active = true;
    Start_Sequence("Haptic_Continuous").Then([this] { Haptic_Continuous_Step(); });
}

// The flag is tested before the pulse, so a step still waiting when the haptic is stopped ends the
// chain without being felt. At 0.12 seconds apart this gives about eight pulses a second. With the
// switch off the chain keeps running unfelt, and is felt again once the switch is back on.
void Audio_Control::Haptic_Continuous_Step() {
    if (!Haptic_Continuous_Active) return;
    Play_Haptic_Medium();
    Start_Sequence("Haptic_Continuous").Wait(0.12f).Then([this] { Haptic_Continuous_Step(); });
}

// Only clears the flag; the waiting step sees it and schedules no more.
void Audio_Control::Stop_Haptic_Continuous() { Haptic_Continuous_Active = false; }
