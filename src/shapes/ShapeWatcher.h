#pragma once

#include <ZephSelection/shapes/GeometryMemberObject.h>

namespace zeph::detail {

/// What a shape tells the index that files it by value: its values are about to change. A
/// shape has at most one watcher, the index of the set that holds it.
class CShapeWatcher {
public:
    CShapeWatcher() = default;
    CShapeWatcher(const CShapeWatcher&) = delete;
    CShapeWatcher& operator=(const CShapeWatcher&) = delete;

    /// Called before `shape`, which this watcher watches, changes a value that `Equals`
    /// compares; `shape` still holds its old values.
    virtual void ShapeChanging(const CGeometryMemberObject& shape) noexcept = 0;

protected:
    ~CShapeWatcher() = default;

    /// Makes `watcher` (null: none) the watcher of `shape`.
    static void Watch(const CGeometryMemberObject& shape, CShapeWatcher* watcher) noexcept {
        shape.watcher = watcher;
    }

    /// The watcher of `shape`, or null.
    static CShapeWatcher* WatcherOf(const CGeometryMemberObject& shape) noexcept {
        return shape.watcher;
    }
};

} // namespace zeph::detail
