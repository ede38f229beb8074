#pragma once
// Stand-in: grows with the shop/unlock work. For now it only takes part in saving and in remote
// configuration, with an empty catalogue.
#include <string>

#include "engine/core/component.h"

class Shop_Control : public engine::Component {
public:
    std::string Get_Save_Data();                     // the item states as JSON
    void Set_Save_Data(const std::string& data_str);  // applies saved item states
    void Remote_Config_Changed();

protected:
    void Awake() override;
};
