/*
 * Keeps two function pointers in one process-wide slot and calls through them on each read, so no
 * setting is cached here. A getter falls back to its default on its own, while IsInstalled needs
 * both pointers.
 */
#include "core/components/UserSettingsView.h"

namespace zephrin {

namespace {
struct Functions {
    UserSettingsView::SoundFunction sound = nullptr;
    UserSettingsView::SensitivityFunction analogSteeringSensitivity = nullptr;
};

// A function-local static is built on first use, so other static initialisers may call in.
Functions& Installed() {
    static Functions functions;
    return functions;
}
}  // namespace

void UserSettingsView::Install(SoundFunction sound, SensitivityFunction analogSteeringSensitivity) {
    Installed() = {sound, analogSteeringSensitivity};
}

bool UserSettingsView::IsInstalled() {
    return Installed().sound != nullptr && Installed().analogSteeringSensitivity != nullptr;
}

bool UserSettingsView::Sound() { return Installed().sound != nullptr ? Installed().sound() : true; }

float UserSettingsView::AnalogSteeringSensitivity() {
    return Installed().analogSteeringSensitivity != nullptr ? Installed().analogSteeringSensitivity() : 1.0f;
}

}  // namespace zephrin
