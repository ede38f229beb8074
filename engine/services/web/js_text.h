#pragma once
#include <string>

namespace engine::web {

// Takes the text a JavaScript helper left in Module.zorvText (UTF-8), and clears it.
std::string Take_Js_Text();

}  // namespace engine::web
