#include "game/shop/shop_control.h"

#include "engine/core/fields.h"
#include "game/core/zorv.h"
#include "game/services/remote_config_control.h"

// Stand-in: grows with the shop/unlock work.
ZORV_COMPONENT(Shop_Control, -600) {}

void Shop_Control::Awake() {
    if (Zorv::Remote_Config_Control)
        Zorv::Remote_Config_Control->Add_Remote_Config_Listener(
            engine::Callback<>(this, &Shop_Control::Remote_Config_Changed));
}

std::string Shop_Control::Get_Save_Data() { return R"({"Shop_Items":[]})"; }

void Shop_Control::Set_Save_Data(const std::string&) {}

void Shop_Control::Remote_Config_Changed() {}
