// The saved texts "Shop_Data" and "Shop_Screen_v02_Data" of any bytes: read without crashing, and
// what is written afterwards is valid JSON again.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_screen_v02.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = engine::Add_Log_Sink([](engine::Log_Level, const std::string&) {});
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Engine engine;
    engine::Object* holder = engine::Create_Object("Holder");
    auto* shop = holder->Add_Component<Shop_Control>();
    auto* screen = holder->Add_Component<Shop_Screen_v02>();
    shop->Set_Save_Data(text);
    screen->Set_Save_Data(text);
    if (nlohmann::json::parse(shop->Get_Save_Data(), nullptr, false).is_discarded()) __builtin_trap();
    if (nlohmann::json::parse(screen->Get_Save_Data(), nullptr, false).is_discarded()) __builtin_trap();
    return 0;
}
