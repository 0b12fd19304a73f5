#pragma once

namespace zeph {

/// Tessellation settings that the host hands to a shape's `Tessellate`. The library reads
/// only `chordTolerance`; a host may derive from this class to carry settings of its own.
class CTessellationInfo {
public:
    /// The largest distance allowed between a curve and the chords that replace it, in
    /// drawing units.
    double chordTolerance = 0.5;
};

} // namespace zeph
