#include <emscripten.h>

#include "engine/services/analytics.h"

// clang-format off
// 32 hex digits from the browser's cryptographic random source into `out` (33 bytes with the end).
EM_JS(void, zorv_random_id, (char* out), {
    var bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    var id = "";
    for (var i = 0; i < 16; ++i) id += (bytes[i] < 16 ? "0" : "") + bytes[i].toString(16);
    stringToUTF8(id, out, 33);
});
// clang-format on

namespace engine {

std::string Random_Id() {
    char id[33] = {};
    zorv_random_id(id);
    return id;
}

}  // namespace engine
