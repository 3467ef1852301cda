#pragma once

#include "engine/scene/Ref.h"

namespace engine {
class Component;
}

namespace zephrin {

/// Stand-in for the in-app review prompt: it is never shown. Logs once, on first use.
class StoreReviewService {
public:
    static void OnRaceStarted();
    static void RecordRaceFinished(bool eligible);
    /// Would start the prompt once per run when due; never due.
    static void TryRequestReview(engine::Ref<engine::Component> host);
    static void CancelPendingRequest();

private:
    static void NoteStandIn();
};

}  // namespace zephrin
