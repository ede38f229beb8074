#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/services/service_time.h"

namespace engine {

// A remote value as the service returns it: a 64-bit integer, another number (a fraction, or a whole
// number beyond 64 bits), or a text.
class Remote_Value {
public:
    Remote_Value() = default;
    Remote_Value(std::int64_t number) : value(number) {}
    Remote_Value(int number) : value(static_cast<std::int64_t>(number)) {}
    Remote_Value(double number) : value(number) {}
    Remote_Value(std::string text) : value(std::move(text)) {}
    Remote_Value(const char* text) : value(std::string(text)) {}

    bool Is_Integer() const { return std::holds_alternative<std::int64_t>(value); }
    bool Is_Real() const { return std::holds_alternative<double>(value); }
    bool Is_Text() const { return std::holds_alternative<std::string>(value); }
    std::int64_t Integer() const { return Is_Integer() ? std::get<std::int64_t>(value) : 0; }
    double Real() const { return Is_Real() ? std::get<double>(value) : 0.0; }
    const std::string& Text() const;  // "" for a number
    std::string Describe() const;     // 12, 1.5 or "text", for logs and the trace

    bool operator==(const Remote_Value& other) const { return value == other.value; }

private:
    std::variant<std::int64_t, double, std::string> value{std::int64_t{0}};
};

using Remote_Values = std::map<std::string, Remote_Value>;

// The values of a JSON object: whole numbers within 64 bits (2, 2.0, 2e0) as integers, other numbers as
// reals (a whole number beyond 64 bits keeps its digits as a text), strings as texts, and anything else
// as its JSON text or its kind ("null", "true", "array") for the game to judge. False (with a warning)
// when the text is not a JSON object.
bool Remote_Values_From_Json(const std::string& text, const std::string& where, Remote_Values& out);
// "key=value": a value that is a JSON number reads as in a JSON object, anything else is a text. False when there is no
// '=' or no key.
bool Parse_Remote_Override(const std::string& assignment, std::string& key, Remote_Value& value);
// A page's query string ("?remote.shop_screen=1&x=2"): the percent-decoded "remote." parameters.
Remote_Values Remote_Overrides_From_Query(const std::string& query);

// The remote configuration service: defaults, a fetch with a completion callback, the values. The
// completion always comes from Update on a later frame, never inside Fetch. A source that cannot be
// read completes with the defaults after one warning. Overrides win over fetched values and defaults.
class Remote_Config_Service {
public:
    virtual ~Remote_Config_Service() = default;

    void Set_Defaults(const Remote_Values& defaults) { this->defaults = defaults; }
    bool Has_Defaults() const { return !defaults.empty(); }
    void Set_Overrides(const Remote_Values& overrides) { this->overrides = overrides; }
    void Fetch(std::function<void()> on_complete);
    // For each default key: its override, else the fetched value, else the default. Keys that have no
    // default are left out (with a warning at completion) unless no defaults were set.
    Remote_Values Get_Values() const;
    bool Fetch_Pending() const { return !waiting.empty(); }

    // Once per frame, from the host.
    void Update(const Service_Time& now);

    void Set_Observer(std::function<void(const Remote_Values& values)> on_complete) {
        observer = std::move(on_complete);
    }

protected:
    // A fetch has been asked for (`now` is the last Update's time). The backend answers by calling
    // Complete or Complete_With_Defaults, here or from Poll; the callbacks run from the next Update.
    virtual void Start_Fetch(const Service_Time& now) = 0;
    // Called from Update while a fetch is in flight.
    virtual void Poll(const Service_Time& now) {}
    void Complete(const Remote_Values& fetched_values);
    void Complete_With_Defaults() { Complete({}); }

private:
    void Warn_Unknown_Keys() const;

    Remote_Values defaults, overrides, fetched;
    // Fetches asked for while one is in flight join it.
    std::deque<std::function<void()>> waiting;
    bool in_flight = false;
    bool result_ready = false;
    Remote_Values result;
    Service_Time last_now;
    std::function<void(const Remote_Values&)> observer;
};

// For tests, scenarios and the fallback: completes each fetch `delay` seconds of game time after the frame
// it was asked in (at the earliest on the next frame), or when told, with the given values.
class Scripted_Remote_Config : public Remote_Config_Service {
public:
    void Set_Remote_Values(const Remote_Values& values) { remote = values; }
    void Set_Delay(double seconds) { delay = seconds; }
    void Set_Wait_For_Script(bool wait) { wait_for_script = wait; }
    // Completes the pending fetch on the next Update.
    void Complete_Now() { told = true; }

protected:
    void Start_Fetch(const Service_Time& now) override;
    void Poll(const Service_Time& now) override;

private:
    Remote_Values remote;
    double delay = 0;
    double due = 0;
    bool wait_for_script = false;
    bool told = false;
};

}  // namespace engine
