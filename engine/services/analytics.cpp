/*
 * Turns analytics events into JSON lines, kept in memory as events or written through a transport.
 * The public calls fill an Analytics_Event and pass it to Dispatch, which tells the observer and
 * then the subclass's Send. Transport_Analytics stamps the time in Send but holds events back
 * until the remote configuration has its defaults; Update then releases them, while Flush writes
 * them without waiting.
 */
#include "engine/services/analytics.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/services/services.h"

namespace engine {
namespace {
// ordered_json keeps the fields in the order a reader expects.
nlohmann::ordered_json Event_Json(const Analytics_Event& event) {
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
    return line;
}

std::string Dump(const nlohmann::ordered_json& line) {
    // Indent -1 keeps the result on one line. The replace handler puts U+FFFD in place of invalid
    // UTF-8, where the default handler would throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::int64_t System_Utc_Milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

std::string Analytics_Line(const Analytics_Event& event) { return Dump(Event_Json(event)); }

bool Is_Random_Id(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// An empty `clock` is replaced here, so Send can call it unchecked.
Transport_Analytics::Transport_Analytics(std::string version, std::function<std::int64_t()> clock)
    : version(std::move(version)), session(Random_Id()), clock(clock ? std::move(clock) : System_Utc_Milliseconds) {}

void Transport_Analytics::Send(const Analytics_Event& event) {
    const std::int64_t now = clock();
    // While older events are held, a new one queues behind them even if the defaults have just
    // arrived; writing it directly would let it overtake them.
    if (held.empty() && Services::Remote_Config().Has_Defaults()) {
        Write(event, now);
        return;
    }
    held.push_back({event, now});
}

void Transport_Analytics::Update() {
    if (!held.empty() && Services::Remote_Config().Has_Defaults()) Flush();
}

void Transport_Analytics::Flush() {
    // The queue is moved to a local first, so a Send made during the writing cannot change the
    // deque being walked.
    auto due = std::move(held);
    held.clear();
    // A held line keeps the time of its Send, but takes its `seq` and remote values at the moment
    // of writing.
    for (const auto& line : due) Write(line.Event, line.Time);
}

void Transport_Analytics::Write(const Analytics_Event& event, std::int64_t time) {
    // The flag, rather than a test for an empty id, ensures that Player is asked only once even if
    // it returns an empty text.
    if (!player_known) {
        player = Player();
        player_known = true;
    }
    nlohmann::ordered_json line = Event_Json(event);
    line["player"] = player;
    line["session"] = session;
    line["seq"] = seq++;
    line["time"] = time;
    line["version"] = version;
    // Starts as an object so that having no values gives {} instead of null. Numbers stay JSON
    // numbers; other values become strings.
    nlohmann::ordered_json remote = nlohmann::ordered_json::object();
    for (const auto& [key, value] : Services::Remote_Config().Get_Values()) {
        if (value.Is_Integer())
            remote[key] = value.Integer();
        else if (value.Is_Real())
            remote[key] = value.Real();
        else
            remote[key] = value.Text();
    }
    line["remote"] = std::move(remote);
    Write_Line(Dump(line));
}

void Analytics_Service::Initialize() {
    Analytics_Event event;
    event.Event_Kind = Analytics_Event::Kind::Initialize;
    Dispatch(event);
}

void Analytics_Service::Progression_Event(const std::string& type, const std::string& level,
                                          const std::string& sub_level, int score) {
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
    // The observer hears of an event at once, even if a transport then holds it back.
    if (observer) observer(event);
    Send(event);
}

std::deque<std::string> Recorded_Analytics::Lines() const {
    std::deque<std::string> lines;
    for (const auto& event : events) lines.push_back(Analytics_Line(event));
    return lines;
}

void Recorded_Analytics::Send(const Analytics_Event& event) {
    // With capacity 0 the next test would hold for the empty deque, and pop_front on that is
    // undefined.
    if (capacity == 0) return;
    if (events.size() == capacity) events.pop_front();
    events.push_back(event);
}

}  // namespace engine
