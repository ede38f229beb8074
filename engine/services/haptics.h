#pragma once
#include <cstddef>
#include <deque>
#include <functional>

namespace engine {

enum class Haptic_Type { Light_Impact, Medium_Impact, Success, Failure };
const char* Haptic_Type_Name(Haptic_Type type);  // "light_impact", "medium_impact", "success", "failure"

class Haptics_Service {
public:
    virtual ~Haptics_Service() = default;
    void Play(Haptic_Type type);
    void Set_Observer(std::function<void(Haptic_Type)> observer) { this->observer = std::move(observer); }

protected:
    virtual void Play_Pattern(Haptic_Type type) = 0;

private:
    std::function<void(Haptic_Type)> observer;
};

// Where there is nothing to vibrate: one information line per pattern.
class Log_Haptics : public Haptics_Service {
protected:
    void Play_Pattern(Haptic_Type type) override;
};

// Keeps the latest patterns (tests, the trace, the fallback when nothing is installed).
class Recorded_Haptics : public Haptics_Service {
public:
    explicit Recorded_Haptics(std::size_t capacity = 10000) : capacity(capacity) {}
    const std::deque<Haptic_Type>& Played() const { return played; }

protected:
    void Play_Pattern(Haptic_Type type) override;

private:
    std::size_t capacity;
    std::deque<Haptic_Type> played;
};

}  // namespace engine
