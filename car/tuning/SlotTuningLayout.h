#pragma once

#include "data/gamedata/SlotCarData.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zephrin {

class LittleEndianReader;
class LittleEndianWriter;

/// A tuning text that does not hold what its layout promises; the message is the player-facing
/// log text.
class TuningDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The byte layout of a slot's whole tuning state: five part blocks (bought list, a value and step
/// list per parameter, selected position), the rear down-force lists, then, when bytes remain, a
/// marked turbine section. A special car's slot and an opponent's selection-list record share it.
class SlotTuningLayout {
public:
    /// 'TURB' read as a little-endian int.
    static constexpr int32_t kTurbineMarker = 0x54555242;

    enum class Mode {
        /// A slot snapshot: lists are taken as they come; the turbine section is skipped when the
        /// marker is missing.
        Snapshot,
        /// An opponent record: every value finite, every parameter list as long as its bought
        /// list, every selection inside its list, the turbine lists consistent, nothing after them.
        Selection,
    };

    struct Sections {
        bool rearDownForce = false;
        bool turbines = false;
    };

    /// Reads the layout into `slot` (meant to be a scratch slot without a key). `field` is 1 while
    /// the part blocks are read and 2 from the rear down-force lists on. Throws TuningDataError or
    /// LittleEndianReader::EndOfData.
    static Sections Read(LittleEndianReader& reader, SlotCarData& slot, Mode mode, int& field);
    /// Writes `slot` in the layout, with the turbine section when `withTurbines`.
    static void Write(const SlotCarData& slot, LittleEndianWriter& writer, bool withTurbines);
    /// Copies every list and selected position of `from` into `to`, saving each (the turbine lists
    /// only with `withTurbines`); false when a save failed.
    static bool CopyInto(const SlotCarData& from, SlotCarData& to, bool withTurbines);
};

}  // namespace zephrin
