#pragma once
// Stand-in: grows with the shop/unlock work. For now it only keeps the random-unlock counts that
// the game saves and loads.
#include <array>
#include <string>

#include "engine/core/component.h"

class Shop_Screen_v02 : public engine::Component {
public:
    std::array<int, 3> Unlock_Counts = {0, 0, 0};  // per tier

    std::string Get_Save_Data();                      // {"Unlock_Counts":[a,b,c]}
    void Set_Save_Data(const std::string& data_str);  // an empty or unreadable text keeps the counts
    void Show();
    void Hide();
};
