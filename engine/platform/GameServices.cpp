/*
 * Holds the one services object that callers share, and names statuses for logs. The object lives
 * in a function-local static, starts as the local implementation and is read and replaced without
 * a lock.
 */
#include "engine/platform/GameServices.h"

#include "engine/platform/GameServicesLocal.h"

namespace engine {
namespace {

std::shared_ptr<IGameServices>& Slot() {
    static std::shared_ptr<IGameServices> services = std::make_shared<GameServicesLocal>();
    return services;
}

}  // namespace

const char* GameServicesStatusName(GameServicesStatus status) {
    switch (status) {
        case GameServicesStatus::Success:
            return "Success";
        case GameServicesStatus::Canceled:
            return "Canceled";
        case GameServicesStatus::NotAuthenticated:
            return "NotAuthenticated";
        case GameServicesStatus::NetworkError:
            return "NetworkError";
        case GameServicesStatus::TimeoutError:
            return "TimeoutError";
        case GameServicesStatus::BadInputError:
            return "BadInputError";
        case GameServicesStatus::InternalError:
            return "InternalError";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "InternalError";
}

std::shared_ptr<IGameServices> GameServices::Current() {
    return Slot();
}

void GameServices::SetCurrent(std::shared_ptr<IGameServices> services) {
    // A caller still holding the pointer it got from Current keeps the replaced object alive and
    // goes on using it.
    Slot() = services ? std::move(services) : std::make_shared<GameServicesLocal>();
}

}  // namespace engine
