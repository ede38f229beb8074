// zorv-sim scripts of any bytes: parsed or refused with a line number, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "apps/zorv-sim/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    Parse_Script(std::string(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
