#pragma once

// `CTessellationInfo`, the settings (the chord tolerance) that a host hands to a shape's
// `Tessellate`.

namespace zeph {

/// Tessellation settings that the host hands to a shape's `Tessellate`. The library reads
/// only `chordTolerance`; a host may derive from this class to carry settings of its own.
class CTessellationInfo {
public:
    /// The chord tolerance a shape uses when it is given no settings at all.
    static constexpr double kDefaultChordTolerance = 0.5;

    /// The largest distance allowed between a curve and the chords that replace it, in
    /// drawing units.
    double chordTolerance = kDefaultChordTolerance;
};

} // namespace zeph
