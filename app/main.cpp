#include "engine/log/Log.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help") {
            std::puts("usage: zephrin [--help]");
            return 0;
        }
    }
    engine::Log::Info("zephrin: started");
    return 0;
}
