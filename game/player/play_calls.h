#pragma once
#include <string>

#include "game/services/remote_config_control.h"

// Everything play asks of the rest of the game (coins, screens, sounds, haptics, analytics, ads,
// remote values), in one place. The default calls the controllers in the registry and skips any
// that is absent; tests install their own to watch the order of play's calls.
class Play_Calls {
public:
    virtual ~Play_Calls() = default;

    static Play_Calls& Get();
    static void Install(Play_Calls* calls);  // nullptr: back to the registry's controllers

    virtual int Coins();
    virtual void Set_Coins(int coins);
    virtual int Current_Level_Coins();
    virtual void Set_Current_Level_Coins(int coins);
    virtual void Earn_Coins(int amount);
    virtual void Update_All();

    virtual void Show_Word();
    virtual void Hide_All_Words();
    virtual void Play_Confetti();

    virtual void Play(const std::string& sound);
    virtual void Play_Foot_Step();
    virtual void Play_Small_Coin();
    virtual void Play_Crush_Coin();
    virtual void Play_Success();
    virtual void Play_Haptic_Step();
    virtual void Play_Haptic_Failure();
    virtual void Play_Haptic_Success();

    virtual void Send_Level_Start();
    virtual void Send_Level_Complete();
    virtual void Send_Level_Fail();
    virtual void Show_Interstitial();

    virtual Remote_Config_Control::Config_Number Remote_Number(const std::string& key);  // an absent key is 0
};
