// A car's customization list text. A list that reads must write a text that reads back to the same
// items, or a slot saved after loading would be dressed differently.
#include "car/customization/CustomizationExtensions.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    const fuzzing::FuzzInput input(data, size, false);
    using zephrin::CustomizationExtensions;
    std::vector<int32_t> items;
    if (!CustomizationExtensions::DeserializeCustomization(input.text, items))
        return 0;
    std::vector<int32_t> again;
    if (!CustomizationExtensions::DeserializeCustomization(CustomizationExtensions::SerializeCustomization(items), again) ||
        again != items)
        std::abort();
    return 0;
}
