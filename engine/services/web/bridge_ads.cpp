#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "engine/services/web/js_text.h"
#include "engine/services/web/web_services.h"

// clang-format off
// The page's ad bridge (page.js, window.zorvAds) passes each call to the adapter the build chose.
EM_JS(void, zorv_ads_show, (const char* kind, int id), {
    var ads = globalThis.zorvAds;
    if (ads) ads.show(UTF8ToString(kind), id);
    else (globalThis.zorvAdsLost || (globalThis.zorvAdsLost = [])).push(id);
});

EM_JS(void, zorv_ads_notify, (const char* name), {
    if (globalThis.zorvAds) globalThis.zorvAds.notify(UTF8ToString(name));
});

// The answers given since the last call, [[id, "status"], ...] in Module.zorvText; their count.
EM_JS(int, zorv_ads_answers, (), {
    var answers = (globalThis.zorvAds && globalThis.zorvAds.answers) || [];
    var lost = globalThis.zorvAdsLost || [];
    for (var i = 0; i < lost.length; ++i) answers.push([lost[i], "fail"]);
    globalThis.zorvAdsLost = [];
    if (!answers.length) return 0;
    Module.zorvText = JSON.stringify(answers.splice(0, answers.length));
    return 1;
});
// clang-format on

namespace engine {

void Bridge_Ads::On_Banner() { zorv_ads_notify("showBanner"); }

void Bridge_Ads::On_Lifecycle(Ad_Lifecycle moment) {
    if (moment == Ad_Lifecycle::Loading_Finished) {
        zorv_ads_notify("loadingFinished");
        return;
    }
    gameplay = moment == Ad_Lifecycle::Gameplay_Started;
    Tell_Gameplay(gameplay && pending.empty());
}

// Portals are told play stopped before an ad shows and started again after it, when play goes on.
void Bridge_Ads::Tell_Gameplay(bool on) {
    if (on == told_gameplay) return;
    told_gameplay = on;
    zorv_ads_notify(on ? "gameplayStarted" : "gameplayStopped");
}

void Bridge_Ads::On_Request(Request request) {
    Tell_Gameplay(false);
    const int id = next_id++;
    const char* kind = request.Kind == Ad_Kind::Rewarded ? "rewarded" : "interstitial";
    pending.emplace(id, std::move(request));
    zorv_ads_show(kind, id);
}

void Bridge_Ads::Update(const Service_Time& now) {
    Ad_Service::Update(now);
    if (pending.empty() || !zorv_ads_answers()) return;
    const nlohmann::json answers = nlohmann::json::parse(web::Take_Js_Text(), nullptr, false);
    if (!answers.is_array()) return;
    for (const auto& answer : answers) {
        if (!answer.is_array() || answer.size() != 2 || !answer[0].is_number_integer() || !answer[1].is_string())
            continue;
        auto found = pending.find(answer[0].get<int>());
        if (found == pending.end()) continue;  // answered already: the first answer counts
        Request request = std::move(found->second);
        pending.erase(found);
        if (pending.empty()) Tell_Gameplay(gameplay);
        Answer(request, answer[1].get<std::string>());
    }
}

}  // namespace engine
