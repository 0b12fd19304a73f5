#pragma once

// `CTransformer`, the coordinate mapping that a host implements and hands to the `Transform`
// operations of shapes and sets.

#include <ZephSelection/Export.h>

namespace zeph {

/// A coordinate mapping that the host implements and hands to `Transform` operations. The
/// library only calls `TransformPoint`; it never creates, copies or destroys a transformer.
class ZEPH_EXPORT CTransformer {
public:
    /// Maps the point (`x`, `y`) in drawing units and stores its image in `outX` and `outY`;
    /// returns true when it did, false to refuse the point. The result must not depend on
    /// what `outX` and `outY` hold before the call: callers preload them with the input, pass
    /// the input fields themselves, or pass fresh variables. `outX` and `outY` are always
    /// distinct variables. A refusing call should leave them alone: a rectangle passes its
    /// own corner fields and keeps whatever they hold afterwards.
    [[nodiscard]] virtual bool TransformPoint(double x, double y, double& outX, double& outY) = 0;

    /// Hosts may destroy their transformers through this base.
    virtual ~CTransformer();

protected:
    CTransformer() = default;
    CTransformer(const CTransformer&) = default;
    CTransformer& operator=(const CTransformer&) = default;
};

} // namespace zeph
