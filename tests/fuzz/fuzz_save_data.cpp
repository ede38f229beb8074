// The saved texts "Shop_Data" and "Shop_Screen_v02_Data" of any bytes: read without crashing, every value
// read within its range (item states 0 to 5; one unlock count a tier, each 0 to the most a tier holds;
// prices from the base price to the price after that most), and what is written afterwards is valid JSON
// again and reads back as the same counts. With the clamp of a large saved count taken out on purpose, the
// kept corpus alone stops it at once ("deadly signal" on {"Unlock_Counts":[4294967,0,0]}); the lower bounds
// it checked before let that count through.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/shop/shop_control.h"
#include "game/shop/shop_item.h"
#include "game/shop/shop_screen_v02.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int quiet = engine::Add_Log_Sink([](engine::Log_Level, const std::string&) {});
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Engine engine;
    engine::Object* holder = engine::Create_Object("Holder");
    auto* shop = holder->Add_Component<Shop_Control>();
    for (const char* name : {"Hair_Buzz", "Shirt_Tee", "Crown"})
        shop->Shop_Items.push_back(engine::Create_Object(name, holder)->Add_Component<Shop_Item>());
    auto* screen = holder->Add_Component<Shop_Screen_v02>();
    shop->Set_Save_Data(text);
    screen->Set_Save_Data(text);
    for (const Shop_Item* item : shop->Shop_Items) {
        const int state = static_cast<int>(item->State);
        if (state < 0 || state > 5) __builtin_trap();
    }
    constexpr int base = 1000;
    const int most =
        Shop_Screen_v02::Unlock_Cost(base, screen->Unlock_Cost_Increase, Shop_Screen_v02::Max_Unlock_Count);
    if (screen->Unlock_Counts.size() != 3) __builtin_trap();
    for (const int count : screen->Unlock_Counts) {
        if (count < 0 || count > Shop_Screen_v02::Max_Unlock_Count) __builtin_trap();
        const int price = Shop_Screen_v02::Unlock_Cost(base, screen->Unlock_Cost_Increase, count);
        if (price < base || price > most) __builtin_trap();
    }
    if (nlohmann::json::parse(shop->Get_Save_Data(), nullptr, false).is_discarded()) __builtin_trap();
    const std::string saved = screen->Get_Save_Data();
    if (nlohmann::json::parse(saved, nullptr, false).is_discarded()) __builtin_trap();
    const std::vector<int> counts = screen->Unlock_Counts;
    screen->Set_Save_Data(saved);
    if (screen->Unlock_Counts != counts) __builtin_trap();
    return 0;
}
