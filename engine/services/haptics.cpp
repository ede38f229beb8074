/*
 * Passes each haptic request to the observer and then to the backend, which logs its name or keeps
 * it in a bounded queue.
 */
#include "engine/services/haptics.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

const char* Haptic_Type_Name(Haptic_Type type) {
    switch (type) {
        case Haptic_Type::Light_Impact: return "light_impact";
        case Haptic_Type::Medium_Impact: return "medium_impact";
        case Haptic_Type::Success: return "success";
        case Haptic_Type::Failure: return "failure";
    }
    return "?";
}

void Haptics_Service::Play(Haptic_Type type) {
    if (observer) observer(type);
    Play_Pattern(type);
}

void Log_Haptics::Play_Pattern(Haptic_Type type) { Log_Info(std::string("haptic: ") + Haptic_Type_Name(type)); }

void Recorded_Haptics::Play_Pattern(Haptic_Type type) {
    // A zero capacity would equal the empty queue's size and lead to pop_front on nothing.
    if (capacity == 0) return;
    if (played.size() == capacity) played.pop_front();
    played.push_back(type);
}

}  // namespace engine
