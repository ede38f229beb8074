/*
 * Puts the browser-backed services into the slots of Services, replacing what they held; the
 * current engine owns those slots, so it must exist first.
 */
#include "engine/services/web/web_services.h"

#include <memory>

#include "engine/services/services.h"

namespace engine {

void Install_Web_Services(const std::string& version) {
    Services::Set_Prefs(std::make_unique<Local_Storage_Prefs>());
    Services::Set_Analytics(std::make_unique<Page_Analytics>(version));
    Services::Set_Remote_Config(std::make_unique<Page_Remote_Config>());
    Services::Set_Haptics(std::make_unique<Vibration_Haptics>());
}

}  // namespace engine
