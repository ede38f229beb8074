#pragma once
#include <string>

#include "engine/core/component.h"

// The game's one contact with the analytics service: level progression and the players' choices.
class Analytics_Control : public engine::Component {
public:
    int Level_Index() const;
    std::string Level_Index_Str() const;  // "Level007"
    std::string Level_Name() const;
    std::string Level_Section() const;  // the last crushed object, spaces as underscores

    void Send_Level_Start();
    void Send_Level_Complete();
    void Send_Level_Fail();
    void Send_Level_Section_Start();
    void Send_Level_Section_Complete();
    void Send_Level_Skip();

    void Send_Watch_Ad_Clicked_On_Unlock_Screen(const std::string& item_name);
    void Send_Skip_Clicked_On_Unlock_Screen(const std::string& item_name);
    void Send_Buy_Now_Clicked_On_Unlock_Screen(const std::string& item_name);
    void Send_Watch_Ad_Clicked_On_Shop(const std::string& item_name);
    void Send_Unlock_With_Coins_Clicked_On_Shop(const std::string& item_name);
    void Send_Buy_Now_Clicked_On_Shop(const std::string& item_name);

    void Send_Best_Offer_Clicked();
    void Send_Sell_It_Clicked();
    void Send_Interstitial_Ad_Show();
    void Send_Rewarded_Ad_Show();
    void Send_Rewarded_Ad_Watched();

    static std::string Level_Text(int level_index);  // what Level_Index_Str writes for an index

protected:
    void Awake() override;
};
