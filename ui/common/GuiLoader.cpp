/*
 * Logs a notice on waking and offers a panel-loading task that only waits a frame.
 */
#include "ui/common/GuiLoader.h"

#include "engine/log/Log.h"

namespace zephrin {

void GuiLoader::Awake() { engine::Log::Info("GuiLoader: stand-in, the screen panels are not built yet"); }

engine::Task GuiLoader::LoadPanels(IMenuDataSource& /*dataSource*/) { co_await engine::NextFrame{}; }

}  // namespace zephrin
