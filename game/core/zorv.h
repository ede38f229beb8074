#pragma once

class Main_Game_Control;
class UI_Control;
class Input_Control;
class Audio_Control;
class Section_Control;
class Game_Control;
class Level_Control;
class Player_Control;
class Camera_Control;
class Game_Elements;
class Settings;
class Remote_Config_Control;
class Analytics_Control;
class Monetization_Control;
class Shop_Control;
class Achievement_Control;

// The process-wide table of controllers. It holds references only: the controllers are components of
// the game scene (the two level entries: of the linked level scene) and die with their scenes.
class Zorv {
public:
    Zorv() = delete;

    static inline ::Main_Game_Control* MGC = nullptr;
    static inline ::Main_Game_Control* Main_Game_Control = nullptr;
    static inline ::UI_Control* UI_Control = nullptr;
    static inline ::Input_Control* Input_Control = nullptr;
    static inline ::Audio_Control* Audio_Control = nullptr;
    static inline ::Section_Control* Section_Control = nullptr;
    static inline ::Game_Control* Game_Control = nullptr;
    static inline ::Level_Control* Level_Control = nullptr;
    static inline ::Player_Control* Player_Control = nullptr;
    static inline ::Camera_Control* Camera_Control = nullptr;
    static inline ::Game_Elements* Game_Elements = nullptr;
    static inline ::Settings* Settings = nullptr;
    static inline ::Remote_Config_Control* Remote_Config_Control = nullptr;
    static inline ::Analytics_Control* Analytics_Control = nullptr;
    static inline ::Monetization_Control* Monetization_Control = nullptr;
    static inline ::Shop_Control* Shop_Control = nullptr;
    static inline ::Achievement_Control* Achievement_Control = nullptr;
};
