// A packaged car template from any text.
#include "car/templates/CarTemplate.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    fuzzing::FuzzInput input(data, size, false);
    (void)zephrin::CarTemplate::Parse("Fuzz", input.text);
    return 0;
}
