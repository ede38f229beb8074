#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/services/haptics.h"

namespace engine {
class Sound_Source;
}

// Sound effects by the names of the sound objects below it, and haptic patterns by type.
class Audio_Control : public engine::Component {
public:
    // The sound-and-vibration switch's choice in the store: 1 on (also when never chosen), 0 off.
    static constexpr const char* Sound_Key = "Sound_And_Vibration";
    static bool Sound_On();
    // Every haptic of the game goes through here: none while the switch is off.
    static void Play_Haptic(engine::Haptic_Type type);

    // Filled once in Awake and not owned; a source may be destroyed later, so Find checks each
    // before using it.
    std::vector<engine::Sound_Source*> Audio_Sources;
    // True from Play_Haptic_Continuous until Stop_Haptic_Continuous; each step of the loop reads
    // it.
    bool Haptic_Continuous_Active = false;

    void Play_Success();
    void Play_Fail();
    void Play_Menu_Click();
    void Play_Buy_Item();
    void Play_New_Item();
    void Play_Foot_Step();
    void Play_Small_Coin();
    void Play_Crush_Coin();
    void Play_Coin_Collect();
    void Play(const std::string& name);
    void Play(const std::string& name, float randomize_pitch);
    // The sounds its named operations play (Play_Success: "Applause_01", ...), for the content check.
    static const std::vector<std::string>& Operation_Sound_Names();

    void Play_Haptic_Success();
    void Play_Haptic_Step();
    void Play_Haptic_Failure();
    void Play_Haptic_Heavy();
    void Play_Haptic_Medium();
    void Play_Haptic_Continuous();
    void Stop_Haptic_Continuous();

protected:
    void Awake() override;

private:
    engine::Sound_Source* Find(const std::string& name) const;
    void Haptic_Continuous_Step();
};
