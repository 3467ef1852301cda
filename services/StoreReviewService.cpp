/*
 * Every entry point leads to one shared log note and does nothing else.
 */
#include "services/StoreReviewService.h"

#include "engine/log/Log.h"

namespace zephrin {

void StoreReviewService::NoteStandIn() {
    // A function-local static is initialised once, even with several threads calling, so the line
    // is logged a single time.
    static const bool noted = [] {
        engine::Log::Info("StoreReviewService: stand-in, the in-app review prompt is not built yet");
        return true;
    }();
    (void)noted;
}

void StoreReviewService::OnRaceStarted() { NoteStandIn(); }
void StoreReviewService::RecordRaceFinished(bool /*eligible*/) { NoteStandIn(); }
void StoreReviewService::TryRequestReview(engine::Ref<engine::Component> /*host*/) { NoteStandIn(); }
void StoreReviewService::CancelPendingRequest() { NoteStandIn(); }

}  // namespace zephrin
