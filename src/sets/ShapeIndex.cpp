#include "sets/ShapeIndex.h"

#include <ZephSelection/sets/ObjectSet.h>
#include <ZephSelection/sets/ObjectSetEnumerator.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <typeinfo>

namespace zeph::detail {
namespace {

// Equal coordinates hash alike: 0.0 and -0.0 compare equal, so both hash as 0.0.
std::uint64_t HashValue(double value) noexcept {
    return std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value) * 0x9E3779B97F4A7C15ull;
}

std::uint64_t Combine(std::uint64_t seed, std::uint64_t value) noexcept {
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

std::uint64_t HashPoint(double x, double y) noexcept {
    return Combine(HashValue(x), HashValue(y));
}

// The hash of the values a member of one of the four kinds compares in `Equals`; nothing for
// any other class, a host's subclass of a kind included, whose `Equals` may differ.
std::optional<std::uint64_t> HashShape(const CMemberObject& member) {
    const std::type_info& type = typeid(member);
    if (type == typeid(CGeometryCircle)) {
        const auto& circle = static_cast<const CGeometryCircle&>(member);
        double x = 0.0;
        double y = 0.0;
        circle.GetCenter(x, y);
        return Combine(Combine(Combine(4, HashValue(x)), HashValue(y)),
                       HashValue(circle.GetRadius()));
    }
    if (type == typeid(CGeometryRectangle)) {
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        static_cast<const CGeometryRectangle&>(member).GetRectangle(x1, y1, x2, y2);
        return Combine(Combine(1, HashPoint(x1, y1)), HashPoint(x2, y2));
    }
    if (type == typeid(CGeometryPolygon)) {
        // Polygons that list one ring from different starting vertices are equal, so the
        // vertices are combined in a way that does not depend on their order.
        const auto& polygon = static_cast<const CGeometryPolygon&>(member);
        std::uint64_t sum = 0;
        for (int i = 0; i < polygon.PointCount(); ++i) {
            double x = 0.0;
            double y = 0.0;
            polygon.GetPoint(i, x, y);
            sum += HashPoint(x, y);
        }
        return Combine(Combine(3, static_cast<std::uint64_t>(polygon.PointCount())), sum);
    }
    if (type == typeid(CGeometryPolyline)) {
        const auto& polyline = static_cast<const CGeometryPolyline&>(member);
        std::uint64_t seed = Combine(2, static_cast<std::uint64_t>(polyline.PointCount()));
        for (int i = 0; i < polyline.PointCount(); ++i) {
            double x = 0.0;
            double y = 0.0;
            polyline.GetPoint(i, x, y);
            seed = Combine(seed, HashPoint(x, y));
        }
        return seed;
    }
    return std::nullopt;
}

} // namespace

CShapeIndex::CShapeIndex(const CObjectSet& set) {
    CObjectSetEnumerator members(&set);
    while (members.Next()) {
        Insert(members.Current());
    }
}

bool CShapeIndex::HoldsEqual(const CGeometryMemberObject& probe) const {
    for (const CMemberObject* member : unfiled) {
        if (member->Equals(probe)) {
            return true;
        }
    }
    const std::optional<std::uint64_t> hash = HashShape(probe);
    if (!hash) {
        // A probe of another class has no place in the index: every member is asked.
        for (const auto& [key, member] : filed) {
            if (member->Equals(probe)) {
                return true;
            }
        }
        return false;
    }
    const auto [first, last] = filed.equal_range(static_cast<std::size_t>(*hash));
    for (auto candidate = first; candidate != last; ++candidate) {
        if (candidate->second->Equals(probe)) {
            return true;
        }
    }
    return false;
}

void CShapeIndex::Insert(const CMemberObject& member) {
    if (const std::optional<std::uint64_t> hash = HashShape(member)) {
        filed.emplace(static_cast<std::size_t>(*hash), &member);
    } else {
        unfiled.push_back(&member);
    }
}

} // namespace zeph::detail
