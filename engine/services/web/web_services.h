#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "engine/services/analytics.h"
#include "engine/services/haptics.h"
#include "engine/services/prefs.h"
#include "engine/services/remote_config.h"

namespace engine {

// Preferences in the page's localStorage, one entry per key under "zorv." holding the value's JSON
// ("12" or "\"text\""), read entry by entry: one that cannot be read (text that is not valid Unicode) is
// skipped with a warning naming it and left as it is. A commit writes all changed keys or, when storage
// refuses one (full), puts back those it had written. Without storage the game goes on from memory after
// one warning.
class Local_Storage_Prefs : public Prefs_Store {
public:
    Local_Storage_Prefs();
    bool Storage_Available() const { return available; }

protected:
    bool Write(const Prefs_Entries& all, const std::set<std::string>& changed) override;

private:
    bool available = false;
    bool failing = false;
};

// Analytics lines to the browser console, to a bounded buffer here and to the page's
// window.zorvAnalytics (for the page's own tests), each keeping the latest `capacity` lines.
class Console_Analytics : public Analytics_Service {
public:
    explicit Console_Analytics(std::size_t capacity = 500) : capacity(capacity) {}
    const std::deque<std::string>& Lines() const { return lines; }

protected:
    void Send(const Analytics_Event& event) override;

private:
    std::size_t capacity;
    std::deque<std::string> lines;
};

// Remote values from a JSON file fetched from the page's own origin, with overrides from the page's
// query string (?remote.shop_screen=1). A fetch that fails, or has not answered after Timeout_Seconds
// of real time, completes with the defaults after one warning.
class Page_Remote_Config : public Remote_Config_Service {
public:
    static constexpr double Timeout_Seconds = 10;
    explicit Page_Remote_Config(std::string url = "remote_config.json");

protected:
    void Start_Fetch(const Service_Time& now) override;
    void Poll(const Service_Time& now) override;

private:
    std::string url;
    int fetch_id = 0;
    double started_at = 0;
    bool started_at_known = false;
};

std::string Page_Query_String();  // location.search, "" when there is none

// The browser's vibration where the device has it; silent otherwise (said once in the log).
class Vibration_Haptics : public Haptics_Service {
protected:
    void Play_Pattern(Haptic_Type type) override;

private:
    bool told_missing = false;
};

}  // namespace engine

namespace engine {

// Installs localStorage preferences, console analytics, the page's remote configuration (with the
// query string's overrides) and vibration into Services. Ads are the host's choice.
void Install_Web_Services();

}  // namespace engine
