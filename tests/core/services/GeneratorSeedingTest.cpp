/*
 * Drives the seeding helper with a fake generator that records its calls, so that order and value
 * are checked together.
 */
#include "core/services/GeneratorSeeding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephrin {
namespace {

class RecordingGenerator : public ISeedableLevelGenerator {
public:
    void SeedRandomizer(int32_t seed) override { calls.push_back("randomizer " + std::to_string(seed)); }
    void SetFixedSeed(int32_t seed) override { calls.push_back("fixed " + std::to_string(seed)); }
    // One log for both setters keeps the order between them, which two separate counters would
    // lose.
    std::vector<std::string> calls;
};

TEST(GeneratorSeeding, SeedsTheRandomizerBeforeTheFixedSeed) {
    RecordingGenerator generator;
    GeneratorSeeding::ApplySeed(generator, 9999);
    GeneratorSeeding::ApplySeed(generator, -7);
    EXPECT_EQ(generator.calls, (std::vector<std::string>{"randomizer 9999", "fixed 9999", "randomizer -7", "fixed -7"}));
}

}  // namespace
}  // namespace zephrin
