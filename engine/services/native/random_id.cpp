#include <random>

#include "engine/services/analytics.h"

namespace engine {

std::string Random_Id() {
    static const char digits[] = "0123456789abcdef";
    std::random_device device;  // the system's random source, not the game's sequence
    std::string id;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t bits = device();
        for (int shift = 28; shift >= 0; shift -= 4) id += digits[(bits >> shift) & 15];
    }
    return id;
}

}  // namespace engine
