#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace engine {

struct Analytics_Event {
    enum class Kind { Initialize, Progression, Design };
    Kind Event_Kind = Kind::Initialize;
    // Progression: type ("Start", "Complete", "Fail"), level text, sub-level ("" for none), score (-1 for
    // none).
    std::string Type, Level, Sub_Level;
    int Score = -1;
    // Design: event id and value ("" for none).
    std::string Id, Value;
};

// One JSON line, the same on every backend:
//   {"event":"initialize"}
//   {"event":"progression","type":"Start","level":"Level000","sub_level":"","score":-1}
//   {"event":"design","id":"Buy_Now_On_Shop:Cap","value":""}
std::string Analytics_Line(const Analytics_Event& event);

class Analytics_Service {
public:
    virtual ~Analytics_Service() = default;

    void Initialize();
    void Progression_Event(const std::string& type, const std::string& level, const std::string& sub_level, int score);
    void Design_Event(const std::string& id, const std::string& value);

    void Set_Observer(std::function<void(const Analytics_Event&)> observer) { this->observer = std::move(observer); }

protected:
    virtual void Send(const Analytics_Event& event) = 0;

private:
    void Dispatch(const Analytics_Event& event);
    std::function<void(const Analytics_Event&)> observer;
};

// Keeps the latest events in memory (tests, the trace, and the fallback when nothing is installed).
class Recorded_Analytics : public Analytics_Service {
public:
    explicit Recorded_Analytics(std::size_t capacity = 10000) : capacity(capacity) {}
    const std::deque<Analytics_Event>& Events() const { return events; }
    std::deque<std::string> Lines() const;
    void Clear() { events.clear(); }

protected:
    void Send(const Analytics_Event& event) override;

private:
    std::size_t capacity;
    std::deque<Analytics_Event> events;
};

}  // namespace engine
