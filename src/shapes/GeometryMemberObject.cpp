/*
 * Carries what the four shape kinds share: passing a coming change to the watcher, naming a kind,
 * starting a bounding box, and hashing. Hashing picks the `ValueHash` of the member's exact class,
 * and a seed drawn once per process stays fixed for the whole run.
 */
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryMemberObject.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "shapes/ShapeHash.h"
#include "shapes/ShapeWatcher.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <random>
#include <typeinfo>

#include <cfloat>

namespace zeph {

CGeometryMemberObject::~CGeometryMemberObject() = default;

// Needs a non-null `watcher` and must run before any value changes: `CShapeIndex::ShapeChanging`
// rehashes the shape to find the slot it was filed under.
void CGeometryMemberObject::NotifyWatcher() noexcept {
    watcher->ShapeChanging(*this);
}

const char* GeometryTypeName(GeometryType type) noexcept {
    switch (type) {
    case GeometryRectangle:
        return "rectangle";
    case GeometryPolyline:
        return "polyline";
    case GeometryPolygon:
        return "polygon";
    case GeometryCircle:
        return "circle";
    }
    // Reached only by a value outside the four kinds, which gets an empty string, not null.
    return "";
}

// The box starts inside out, so the first finite point widened into it sets both sides: after (3,
// 5), minX and maxX are both 3.
void CGeometryMemberObject::InitBounds(double& minX, double& minY, double& maxX,
                                       double& maxY) noexcept {
    minX = DBL_MAX;
    minY = DBL_MAX;
    maxX = -DBL_MAX;
    maxY = -DBL_MAX;
}

namespace detail {

namespace {

std::uint64_t DrawSeed() noexcept {
    std::uint64_t seed = 0;
    try {
        std::random_device entropy;
        // Two 32-bit draws fill the 64 bits; if either throws, `seed` is still 0.
        seed = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
    } catch (const std::exception&) {
        // No entropy source: the clock and an address of this run still differ per process.
    }
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return CShapeHash::Mix(seed ^ CShapeHash::Mix(now ^ reinterpret_cast<std::uintptr_t>(&seed)));
}

} // namespace

std::uint64_t CShapeHash::Seed() noexcept {
    static const std::uint64_t seed = DrawSeed();
    return seed;
}

// On false `hash` is left untouched, so `KeyOf` keeps its initial 0 and the member goes to the
// unfiled list.
bool CShapeHash::Of(const CMemberObject& member, std::uint64_t& hash) noexcept {
    // Only the exact classes: a host's subclass may compare otherwise than its base.
    const std::type_info& type = typeid(member);
    if (type == typeid(CGeometryCircle)) {
        hash = static_cast<const CGeometryCircle&>(member).ValueHash();
    } else if (type == typeid(CGeometryRectangle)) {
        hash = static_cast<const CGeometryRectangle&>(member).ValueHash();
    } else if (type == typeid(CGeometryPolygon)) {
        hash = static_cast<const CGeometryPolygon&>(member).ValueHash();
    } else if (type == typeid(CGeometryPolyline)) {
        hash = static_cast<const CGeometryPolyline&>(member).ValueHash();
    } else {
        return false;
    }
    return true;
}

} // namespace detail

} // namespace zeph
