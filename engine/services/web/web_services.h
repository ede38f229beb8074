#pragma once
#include <map>
#include <string>

#include "engine/services/ads.h"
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

// Analytics lines to the page's transport (window.zorvEvents, page.js: batched to the collector). The
// player's id is kept in localStorage under "zorv-analytics.player", beside the save's entries, not
// among them.
class Page_Analytics : public Transport_Analytics {
public:
    explicit Page_Analytics(std::string version) : Transport_Analytics(std::move(version)) {}

protected:
    std::string Player() override;
    void Write_Line(const std::string& line) override;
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

// Ads through the page's bridge (page.js, window.zorvAds) to the adapter chosen when the page is built
// (ads.js; apps/web/page/ads/template.js says how to write one). Each interstitial or rewarded request is
// answered once, on a later frame, with the adapter's first status; while one waits for its answer an
// ad covers the game. The adapter hears that play stopped before each ad and started again after it
// when play goes on.
class Bridge_Ads : public Ad_Service {
public:
    bool Ad_Showing() const override { return !pending.empty(); }
    void Update(const Service_Time& now) override;

protected:
    void On_Banner() override;
    void On_Request(Request request) override;
    void On_Lifecycle(Ad_Lifecycle moment) override;

private:
    void Tell_Gameplay(bool on);

    std::map<int, Request> pending;
    int next_id = 1;
    bool gameplay = false, told_gameplay = false;
};

// The browser's vibration where the device has it; silent otherwise (said once in the log).
class Vibration_Haptics : public Haptics_Service {
protected:
    void Play_Pattern(Haptic_Type type) override;

private:
    bool told_missing = false;
};

}  // namespace engine

namespace engine {

// Installs localStorage preferences, the page's analytics (`version`: the build's), the page's remote
// configuration (with the query string's overrides) and vibration into Services. Ads are the host's choice.
void Install_Web_Services(const std::string& version);

}  // namespace engine
