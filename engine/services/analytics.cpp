/*
 * Packs each analytics call into one event struct, shows it to the observer and passes it to the
 * backend's Send. The recorded backend stores the structs in a bounded queue and turns them into
 * JSON text only when its lines are asked for.
 */
#include "engine/services/analytics.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string Analytics_Line(const Analytics_Event& event) {
    // ordered_json keeps the fields in the order a reader expects.
    nlohmann::ordered_json line;
    switch (event.Event_Kind) {
        case Analytics_Event::Kind::Initialize: line["event"] = "initialize"; break;
        case Analytics_Event::Kind::Progression:
            line["event"] = "progression";
            line["type"] = event.Type;
            line["level"] = event.Level;
            line["sub_level"] = event.Sub_Level;
            line["score"] = event.Score;
            break;
        case Analytics_Event::Kind::Design:
            line["event"] = "design";
            line["id"] = event.Id;
            line["value"] = event.Value;
            break;
    }
    // The indent of -1 keeps the object on one line, and line breaks inside texts are escaped.
    // Invalid UTF-8 becomes the replacement character, where the default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Analytics_Service::Initialize() {
    Analytics_Event event;
    event.Event_Kind = Analytics_Event::Kind::Initialize;
    Dispatch(event);
}

void Analytics_Service::Progression_Event(const std::string& type, const std::string& level,
                                          const std::string& sub_level, int score) {
    // Fields of the other kinds keep their defaults, and Analytics_Line does not write them.
    Analytics_Event event;
    event.Event_Kind = Analytics_Event::Kind::Progression;
    event.Type = type;
    event.Level = level;
    event.Sub_Level = sub_level;
    event.Score = score;
    Dispatch(event);
}

void Analytics_Service::Design_Event(const std::string& id, const std::string& value) {
    Analytics_Event event;
    event.Event_Kind = Analytics_Event::Kind::Design;
    event.Id = id;
    event.Value = value;
    Dispatch(event);
}

void Analytics_Service::Dispatch(const Analytics_Event& event) {
    if (observer) observer(event);
    Send(event);
}

std::deque<std::string> Recorded_Analytics::Lines() const {
    std::deque<std::string> lines;
    for (const auto& event : events) lines.push_back(Analytics_Line(event));
    return lines;
}

void Recorded_Analytics::Send(const Analytics_Event& event) {
    // With zero capacity the size test below would match an empty queue, and pop_front on that is
    // undefined.
    if (capacity == 0) return;
    // Drops the oldest event first, so with a capacity of 3 a fourth event leaves the second to
    // the fourth.
    if (events.size() == capacity) events.pop_front();
    events.push_back(event);
}

}  // namespace engine
