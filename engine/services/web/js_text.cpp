/*
 * Carries a string from JavaScript to C++ in two calls, one that measures its UTF-8 length and one
 * that copies it and clears the slot.
 */
#include "engine/services/web/js_text.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, zorv_js_text_length, (), {
    var text = Module.zorvText === undefined ? "" : String(Module.zorvText);
    return lengthBytesUTF8(text);
});

EM_JS(void, zorv_js_text_copy, (char* buffer, int size), {
    var text = Module.zorvText === undefined ? "" : String(Module.zorvText);
    stringToUTF8(text, buffer, size);
    Module.zorvText = undefined;
});
// clang-format on

namespace engine::web {

std::string Take_Js_Text() {
    int length = zorv_js_text_length();
    // stringToUTF8 also writes a terminating zero, hence the extra byte; the resize drops it.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    zorv_js_text_copy(text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace engine::web
