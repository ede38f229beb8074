#include "engine/core/slots.h"

#include <atomic>

namespace engine {

uint32_t Next_Generation() {
    static std::atomic<uint32_t> last{0};
    uint32_t generation = ++last;
    while (generation == 0) generation = ++last;  // after four billion, round again past empty
    return generation;
}

}  // namespace engine
