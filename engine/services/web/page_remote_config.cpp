/*
 * Wraps the browser's asynchronous fetch in a start and poll pair. Start_Fetch launches a request
 * under a new id, the JavaScript handlers record the outcome in that request's own state object,
 * and Poll reads it until it is done or too late. Poll then completes with the parsed values or
 * with the defaults.
 */
#include <emscripten.h>

#include "engine/core/log.h"
#include "engine/services/web/js_text.h"
#include "engine/services/web/web_services.h"

// clang-format off
EM_JS(void, zorv_remote_fetch, (const char* url, int id), {
    var state = { id: id, done: 0, text: "" };
    Module.zorvRemote = state;
    var target = UTF8ToString(url);
    try {
        fetch(target, { cache: "no-store" })
            .then(function(response) {
                // fetch also resolves for HTTP errors, so a 404 has to be thrown to end as a
                // failure instead of being parsed as values.
                if (!response.ok) throw new Error("HTTP " + response.status);
                return response.text();
            })
            .then(function(text) { state.done = 1; state.text = text; },
                  function(error) { state.done = 2; state.text = String(error && error.message || error); });
    } catch (e) { state.done = 2; state.text = String(e); }
});

// 0 still running, 1 text ready, 2 failed (reason ready); the text goes to Module.zorvText.
EM_JS(int, zorv_remote_poll, (int id), {
    var state = Module.zorvRemote;
    if (!state || state.id !== id) return 2;
    if (state.done) Module.zorvText = state.text;
    return state.done;
});

EM_JS(void, zorv_page_query, (), {
    Module.zorvText = (globalThis.location && globalThis.location.search) || "";
});
// clang-format on

namespace engine {

std::string Page_Query_String() {
    zorv_page_query();
    return web::Take_Js_Text();
}

Page_Remote_Config::Page_Remote_Config(std::string url) : url(std::move(url)) {
    Set_Overrides(Remote_Overrides_From_Query(Page_Query_String()));
}

void Page_Remote_Config::Start_Fetch(const Service_Time&) {
    ++fetch_id;
    // The timeout counts from the first Poll, not from this call.
    started_at_known = false;
    zorv_remote_fetch(url.c_str(), fetch_id);
}

void Page_Remote_Config::Poll(const Service_Time& now) {
    if (!started_at_known) {
        started_at = now.Real_Time;
        started_at_known = true;
    }
    int state = zorv_remote_poll(fetch_id);
    if (state == 0) {
        if (now.Real_Time - started_at < Timeout_Seconds) return;
        Log_Warning("remote config: " + url + " did not answer in time; using the default values");
        ++fetch_id;  // a late answer is ignored
        Complete_With_Defaults();
        return;
    }
    // Success and failure both leave a text, the body or the reason, so it is taken before the
    // branch; that also empties the shared slot.
    std::string text = web::Take_Js_Text();
    if (state != 1) {
        Log_Warning("remote config: cannot fetch " + url + ": " + text + "; using the default values");
        Complete_With_Defaults();
        return;
    }
    Remote_Values values;
    if (Remote_Values_From_Json(text, "remote config: " + url, values))
        Complete(values);
    else
        Complete_With_Defaults();
}

}  // namespace engine
