/*
 * Turns each event into one line of text and hands it to the browser console, the page's array and
 * the C++ deque, dropping the oldest lines past the capacity.
 */
#include <emscripten.h>

#include "engine/services/web/web_services.h"

// clang-format off
EM_JS(void, zorv_analytics_line, (const char* line, int capacity), {
    var text = UTF8ToString(line);
    console.log("[analytics] " + text);
    var buffer = globalThis.zorvAnalytics || (globalThis.zorvAnalytics = []);
    buffer.push(text);
    if (buffer.length > capacity) buffer.splice(0, buffer.length - capacity);
});
// clang-format on

namespace engine {

void Console_Analytics::Send(const Analytics_Event& event) {
    std::string line = Analytics_Line(event);
    zorv_analytics_line(line.c_str(), static_cast<int>(capacity));
    // With capacity 0 the empty deque would pass the size test below, and pop_front on it is
    // undefined.
    if (capacity == 0) return;
    if (lines.size() == capacity) lines.pop_front();
    lines.push_back(std::move(line));
}

}  // namespace engine
