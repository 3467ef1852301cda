/*
 * Defines the constructor and destructor where the held types are complete, as deleting through
 * unique_ptr needs.
 */
#include "flow/startup/ProcessServices.h"

#include "ai/IOpponentProximity.h"
#include "core/context/GameContext.h"
#include "ui/menu/MenuDataSource.h"

namespace zephrin {

ProcessServices::ProcessServices() = default;
ProcessServices::~ProcessServices() = default;

}  // namespace zephrin
