/*
 * Stores the context and catalogues at start-up and answers each reward request with no grant.
 */
#include "ui/menu/MenuDataSource.h"

#include "engine/log/Log.h"

#include <utility>

namespace zephrin {

engine::Task MenuDataSource::Initialize(GameContext& context, MenuCatalogues catalogues) {
    engine::Log::Info("MenuDataSource: stand-in, the menu panels' lists are not built yet");
    // Only the address is kept, so the context must outlive its use here.
    context_ = &context;
    catalogues_ = std::move(catalogues);
    co_await engine::NextFrame{};
}

std::optional<HalfCurrencyGrant> MenuDataSource::CreateRewardedBonus(int32_t /*silver*/, int32_t /*gold*/) {
    return std::nullopt;
}

}  // namespace zephrin
