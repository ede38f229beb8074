/*
 * Maps each haptic type to a fixed on and off pattern and passes it to the browser's vibration
 * call. When the browser has none, the pattern is dropped and the log says so once.
 */
#include <emscripten.h>

#include "engine/core/log.h"
#include "engine/services/web/web_services.h"

// clang-format off
// 1 when the browser took the pattern (milliseconds on, off, on...), 0 when it has no vibration.
EM_JS(int, zorv_vibrate, (const int* pattern, int count), {
    if (!globalThis.navigator || typeof navigator.vibrate !== "function") return 0;
    var steps = [];
    for (var i = 0; i < count; ++i) steps.push(HEAP32[(pattern >> 2) + i]);
    try { navigator.vibrate(steps); } catch (e) {}
    return 1;
});
// clang-format on

namespace engine {

void Vibration_Haptics::Play_Pattern(Haptic_Type type) {
    static const int light[] = {10};
    static const int medium[] = {20};
    static const int success[] = {20, 60, 30};
    // Buzzes of 50, 50 and 80 ms with pauses of 50 ms between them, 280 ms in all.
    static const int failure[] = {50, 50, 50, 50, 80};
    // The count must match the chosen array, because zorv_vibrate reads that many ints straight
    // from the program's memory.
    const int* pattern = light;
    int count = 1;
    switch (type) {
        case Haptic_Type::Light_Impact: break;
        case Haptic_Type::Medium_Impact: pattern = medium; break;
        case Haptic_Type::Success:
            pattern = success;
            count = 3;
            break;
        case Haptic_Type::Failure:
            pattern = failure;
            count = 5;
            break;
    }
    if (zorv_vibrate(pattern, count) == 0 && !told_missing) {
        told_missing = true;
        Log_Info("haptics: this browser cannot vibrate; haptic patterns are skipped");
    }
}

}  // namespace engine
