#pragma once
#include "engine/core/component.h"

class Screen_Touch;
class Loading_Screen;
class Home_Screen;
class Game_Screen;
class Shop_Screen_v01;
class Shop_Screen_v02;
class Level_Completed_Screen;
class Level_Failed_Screen;
class Achievement_Show_Screen;
class Tutorial_Elements;
class Message_Popup;
class Not_Enough_Coins_Popup;

// Holds every screen and popup of the game canvas; the flow and the controllers reach them through it.
class UI_Control : public engine::Component {
public:
    ::Screen_Touch* Screen_Touch = nullptr;
    ::Loading_Screen* Loading_Screen = nullptr;
    ::Home_Screen* Home_Screen = nullptr;
    ::Game_Screen* Game_Screen = nullptr;
    ::Shop_Screen_v01* Shop_Screen_v01 = nullptr;
    ::Shop_Screen_v02* Shop_Screen_v02 = nullptr;
    ::Level_Completed_Screen* Level_Completed_Screen = nullptr;
    ::Level_Failed_Screen* Level_Failed_Screen = nullptr;
    ::Achievement_Show_Screen* Achievement_Show_Screen = nullptr;
    ::Tutorial_Elements* Tutorial_Elements = nullptr;
    ::Message_Popup* Message_Popup_Control = nullptr;
    ::Not_Enough_Coins_Popup* Not_Enough_Coins_Popup_Control = nullptr;

    // Refreshes everything that shows live game state (the coin counter). Call after every coin change.
    void Update_All();
    // The shop button: the tiered shop when the remote "shop_screen" is 1, else the list shop.
    void Show_Shop_Screen();
    // A shop takes the whole screen while it is open: the game screen goes with its opening and comes
    // back with its closing, as it was.
    void Cover_Game_Screen(bool covered);
    // The tap-and-hold hint, for what holds the walk a while (a level's sections); nothing without the hints.
    void Show_Tap_And_Hold();
    void Hide_Tap_And_Hold();

private:
    bool game_screen_covered_ = false;
};
