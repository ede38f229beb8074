/*
 * Turns moments of play into events for the engine's analytics service. Level start, completion
 * and failure become progression events labelled with the current level, while choices on the
 * unlock and shop screens become design events. The level and the last crush are read through Zorv
 * at the moment of sending, so an event has to be sent while the controllers still hold the level
 * it is about.
 */
#include "game/services/analytics_control.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/services/services.h"
#include "game/core/zorv.h"
#include "game/levels/game_control.h"
#include "game/player/player_control.h"

ZORV_COMPONENT(Analytics_Control, 0) {}

void Analytics_Control::Awake() { engine::Services::Analytics().Initialize(); }

// With no game controller this gives 0, so the event still goes out, labelled "Level000".
int Analytics_Control::Level_Index() const { return Zorv::Game_Control ? Zorv::Game_Control->Current_Level_Index : 0; }

// Pads to at least three digits: 7 gives "Level007", 1234 gives "Level1234". The longest int takes
// 11 characters, so the text always fits the buffer.
std::string Analytics_Control::Level_Text(int level_index) {
    char text[32];
    std::snprintf(text, sizeof text, "Level%03d", level_index);
    return text;
}

std::string Analytics_Control::Level_Index_Str() const { return Level_Text(Level_Index()); }

std::string Analytics_Control::Level_Name() const {
    return Zorv::Game_Control ? Zorv::Game_Control->Current_Scene_Name : "";
}

// Empty without a player or before the first crush. The replacement works on a copy, so the object
// keeps its own name: "Red Car" is sent as "Red_Car".
std::string Analytics_Control::Level_Section() const {
    if (!Zorv::Player_Control) return "";
    std::string name = Zorv::Player_Control->Last_Crush_Name();
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

void Analytics_Control::Send_Level_Start() {
    engine::Services::Analytics().Progression_Event("Start", Level_Index_Str(), "", -1);
}

void Analytics_Control::Send_Level_Complete() {
    engine::Services::Analytics().Progression_Event("Complete", Level_Index_Str(), "", -1);
}

// Only a failure carries a section. Player_Control records the crushed object before it reports
// the failure, so the section names the hazard that ended the play.
void Analytics_Control::Send_Level_Fail() {
    engine::Services::Analytics().Progression_Event("Fail", Level_Index_Str(), Level_Section(), -1);
}

// Level sections and these offers have no events yet.
void Analytics_Control::Send_Level_Section_Start() {}
void Analytics_Control::Send_Level_Section_Complete() {}
void Analytics_Control::Send_Level_Skip() {}
void Analytics_Control::Send_Best_Offer_Clicked() {}
void Analytics_Control::Send_Sell_It_Clicked() {}
void Analytics_Control::Send_Interstitial_Ad_Show() {}
void Analytics_Control::Send_Rewarded_Ad_Show() {}
void Analytics_Control::Send_Rewarded_Ad_Watched() {}

namespace {
// The prefix brings its own colon: "Skip_On_Unlock:" and "Hat" make "Skip_On_Unlock:Hat".
void Design(const std::string& prefix, const std::string& item_name) {
    engine::Services::Analytics().Design_Event(prefix + item_name, "");
}
}  // namespace

void Analytics_Control::Send_Watch_Ad_Clicked_On_Unlock_Screen(const std::string& item_name) {
    Design("Watch_Ads_On_Unlock:", item_name);
}
void Analytics_Control::Send_Skip_Clicked_On_Unlock_Screen(const std::string& item_name) {
    Design("Skip_On_Unlock:", item_name);
}
void Analytics_Control::Send_Buy_Now_Clicked_On_Unlock_Screen(const std::string& item_name) {
    Design("Buy_Now_On_Unlock:", item_name);
}
void Analytics_Control::Send_Watch_Ad_Clicked_On_Shop(const std::string& item_name) {
    Design("Watch_Ads_On_Shop:", item_name);
}
void Analytics_Control::Send_Unlock_With_Coins_Clicked_On_Shop(const std::string& item_name) {
    Design("Unlock_With_Coins_On_Shop:", item_name);
}
void Analytics_Control::Send_Buy_Now_Clicked_On_Shop(const std::string& item_name) {
    Design("Buy_Now_On_Shop:", item_name);
}
