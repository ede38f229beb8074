#include "game/shop/shop_screen_v02.h"

#include <nlohmann/json.hpp>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

// Stand-in: grows with the shop/unlock work.
ZORV_COMPONENT(Shop_Screen_v02, 0) {}

std::string Shop_Screen_v02::Get_Save_Data() {
    nlohmann::json data = {{"Unlock_Counts", Unlock_Counts}};
    return data.dump();
}

void Shop_Screen_v02::Set_Save_Data(const std::string& data_str) {
    if (data_str.empty()) return;
    const nlohmann::json data = nlohmann::json::parse(data_str, nullptr, false);
    const bool readable = data.is_object() && data.contains("Unlock_Counts") && data["Unlock_Counts"].is_array() &&
                          data["Unlock_Counts"].size() == Unlock_Counts.size();
    if (readable) {
        std::array<int, 3> counts{};
        for (size_t i = 0; i < counts.size(); ++i) {
            const auto& count = data["Unlock_Counts"][i];
            if (!count.is_number_integer()) {
                engine::Log_Warning("Shop_Screen_v02: saved unlock counts are not integers; the counts stay");
                return;
            }
            counts[i] = count.get<int>();
        }
        Unlock_Counts = counts;
        return;
    }
    engine::Log_Warning("Shop_Screen_v02: saved unlock counts cannot be read; the counts stay");
}

void Shop_Screen_v02::Show() { Owner().Set_Active(true); }

void Shop_Screen_v02::Hide() { Owner().Set_Active(false); }
