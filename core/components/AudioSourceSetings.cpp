/*
 * Copies a settings record onto an engine audio source in one go, overwriting what the source had.
 * Later edits to the record need another ApplyTo.
 */
#include "core/components/AudioSourceSetings.h"

namespace zephrin {

using engine::AudioSourceCurveType;

// A field added to the struct has no effect until it is copied here too.
void AudioSourceSetings::ApplyTo(engine::AudioSource& source) const {
    source.bypassEffects = bypassEffects;
    source.bypassListenerEffects = bypassListenerEffects;
    source.bypassReverbZones = bypassReverbZones;
    source.priority = priority;
    source.volume = volume;
    source.pitch = pitch;
    source.panStereo = stereoPan;
    source.spatialBlend = spatialBlend;
    source.reverbZoneMix = reverbZoneMix;
    source.dopplerLevel = dopplerLevel;
    source.spread = spread;
    source.rolloffMode = volumeRolloff;
    source.minDistance = minDistance;
    source.maxDistance = maxDistance;
    // The curves are handed over whatever volumeRolloff says, each to its own slot, even if left
    // at their defaults.
    source.SetCustomCurve(AudioSourceCurveType::CustomRolloff, rolloffCustomCurve);
    source.SetCustomCurve(AudioSourceCurveType::SpatialBlend, spatialBlendCustomCurve);
    source.SetCustomCurve(AudioSourceCurveType::Spread, spreadCustomCurve);
    source.SetCustomCurve(AudioSourceCurveType::ReverbZoneMix, reverbZoneMixCustomCurve);
}

}  // namespace zephrin
