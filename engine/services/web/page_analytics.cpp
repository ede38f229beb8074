#include <emscripten.h>

#include "engine/services/web/web_services.h"

// clang-format off
// The player's id under the transport's own key (outside the save's "zorv." entries), made and kept
// there on the first visit; "" without storage.
EM_JS(void, zorv_analytics_player, (char* out), {
    var id = "";
    try {
        id = localStorage.getItem("zorv-analytics.player") || "";
        if (!/^[0-9a-f]{32}$/.test(id)) {
            id = "";
            var bytes = new Uint8Array(16);
            crypto.getRandomValues(bytes);
            for (var i = 0; i < 16; ++i) id += (bytes[i] < 16 ? "0" : "") + bytes[i].toString(16);
            localStorage.setItem("zorv-analytics.player", id);
        }
    } catch (e) {}
    stringToUTF8(id, out, 33);
});

// To the page's transport (page.js), which batches the lines for the collector.
EM_JS(void, zorv_analytics_line, (const char* line), {
    var text = UTF8ToString(line);
    var events = globalThis.zorvEvents || (globalThis.zorvEvents = []);
    events.push(text);
});
// clang-format on

namespace engine {

std::string Page_Analytics::Player() {
    char id[33] = {};
    zorv_analytics_player(id);
    // Without storage the player is new at each visit.
    return Is_Random_Id(id) ? std::string(id) : Random_Id();
}

void Page_Analytics::Write_Line(const std::string& line) { zorv_analytics_line(line.c_str()); }

}  // namespace engine
