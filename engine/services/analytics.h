#pragma once
#include <cstddef>
#include <cstdint>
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

    // Once per frame, from the host, before the remote values' completion.
    virtual void Update() {}
    // Writes whatever is held back; the host calls it when the page is hidden and when the game closes.
    virtual void Flush() {}

protected:
    virtual void Send(const Analytics_Event& event) = 0;

private:
    void Dispatch(const Analytics_Event& event);
    std::function<void(const Analytics_Event&)> observer;
};

// What a host's transport writes: each event's line with who sent it, when, from which build and under
// which remote values (docs/analytics.md): `player`, `session`, `seq`, `time` (UTC milliseconds),
// `version` and `remote`. A line waits until the remote configuration has its defaults (the game hands
// them over before its first frame, after its first event), so every line carries the values in force.
class Transport_Analytics : public Analytics_Service {
public:
    // `clock` gives UTC milliseconds (the system clock when empty).
    explicit Transport_Analytics(std::string version, std::function<std::int64_t()> clock = {});
    const std::string& Session() const { return session; }

    void Update() override;
    void Flush() override;

protected:
    // Asked once, before the first line is written: the player's id, kept by the transport.
    virtual std::string Player() = 0;
    virtual void Write_Line(const std::string& line) = 0;

private:
    void Send(const Analytics_Event& event) final;
    void Write(const Analytics_Event& event, std::int64_t time);

    struct Held {
        Analytics_Event Event;
        std::int64_t Time;
    };
    std::string version, session, player;
    bool player_known = false;
    std::int64_t seq = 0;
    std::function<std::int64_t()> clock;
    std::deque<Held> held;
};

// 32 lowercase hex digits from the platform's random source (never the game's random numbers).
std::string Random_Id();
// True for what Random_Id makes (a kept id read back is checked with it).
bool Is_Random_Id(const std::string& text);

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
