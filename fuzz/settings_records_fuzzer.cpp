// The packaged settings records: the car template database, the ghost settings and the states
// settings (which hold the designer settings), each from any text.
#include "data/settings_records/CarTemplateDatabase.h"
#include "data/settings_records/Ghosts.h"
#include "data/settings_records/StatesSettings.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzing::QuietLog quiet;
    fuzzing::FuzzInput input(data, size, true);
    switch (input.selector % 3) {
        case 0: (void)zephrin::CarTemplateDatabase::FromText(input.text, "Settings/CarTemplateDatabase"); break;
        case 1: (void)zephrin::Ghosts::FromText(input.text, "Settings/Ghosts"); break;
        default: (void)zephrin::StatesSettings::FromText(input.text, "Settings/StatesSettings"); break;
    }
    return 0;
}
