// Reads arbitrary bytes as a sequence of edits and queries on a scene index (inserts with and
// without stacking positions, removals, replacements, moves in the stacking order, clears,
// picks and selections of every mode with and without topmost-only) and checks every answer
// against a test of each item with the same predicates. Coordinates come from a small grid,
// so that shapes share vertices, edges and lines, mixed with raw doubles (NaN, infinities,
// huge and tiny values).
#include <ZephSelection/select/SelectionIndex.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include "support/KeysTopmostFirst.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace {

using namespace zeph;
using zeph::test::KeysTopmostFirst;
using Key = CSelectionIndex::Key;

// Aborts rather than using assert, so the checks also hold in builds that define NDEBUG.
void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Decodes the input front to back through one cursor, `at`. It borrows the bytes, which must
// outlive it.
class CInput {
public:
    CInput(const std::uint8_t* bytes, std::size_t count) : data(bytes), size(count) {}

    bool Empty() const { return at >= size; }
    // Past the end this gives zeros, so an operation cut short by the end of the input still
    // decodes in full.
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }

    // Bytes below 0xF0 land on a grid of 40 values from 0 to 97.5: 41 gives 41 % 40 = 1, hence
    // 2.5. The other 16 byte values announce a raw double.
    double Coordinate() {
        const std::uint8_t b = Byte();
        if (b < 0xF0) {
            return static_cast<double>(b % 40) * 2.5;
        }
        // Any bit pattern, NaNs and infinities included, from the next eight bytes, the first
        // the lowest; gathered in an integer, since GCC's optimiser takes a byte array filled
        // in a loop here for an overflow.
        std::uint64_t bits = 0;
        for (int shift = 0; shift < 64; shift += 8) {
            // Widened before the shift, since a byte promotes to int and shifting that by 32 or
            // more is undefined.
            bits |= std::uint64_t{Byte()} << shift;
        }
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    std::unique_ptr<CGeometryMemberObject> Shape() {
        const std::uint8_t kind = Byte();
        switch (kind % 4) {
        case 0: {
            // Read into locals because the order in which arguments are evaluated is unspecified;
            // with one read left in the call, an input decodes alike under every compiler.
            const double x = Coordinate();
            const double y = Coordinate();
            return std::make_unique<CGeometryCircle>(x, y, Coordinate() / 4);
        }
        case 1: {
            const double x1 = Coordinate();
            const double y1 = Coordinate();
            const double x2 = Coordinate();
            return std::make_unique<CGeometryRectangle>(x1, y1, x2, Coordinate());
        }
        default: {
            // Zero to seven points as x, y pairs, so empty and single-point outlines occur too.
            std::vector<double> xy(2 * (Byte() % 8));
            for (double& value : xy) {
                value = Coordinate();
            }
            if (kind % 4 == 2) {
                return std::make_unique<CGeometryPolygon>(std::span<const double>(xy));
            }
            return std::make_unique<CGeometryPolyline>(std::span<const double>(xy));
        }
        }
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

// What the harness expects the index to hold under one key.
struct CItem {
    std::unique_ptr<CGeometryMemberObject> shape;
    std::int64_t position;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CInput input(data, size);
    CSelectionIndex index;
    std::map<Key, CItem> items;
    // The position expected for the next insert that names none.
    std::int64_t next = 0;
    // Keeps `next` above every position used since the last clear: after 5 it is 6, and a later -3
    // leaves it at 6. The largest value stays put instead of overflowing.
    const auto note = [&next](std::int64_t position) {
        next = std::max(next, position == INT64_MAX ? position : position + 1);
    };
    while (!input.Empty()) {
        const std::uint8_t op = input.Byte();
        // Just 32 keys, so operations often meet a key that is already filed.
        const Key key = input.Byte() % 32;
        const bool filed = items.count(key) != 0;
        switch (op % 8) {
        case 0:
        case 1: {
            // Decoded even when the key is taken, so the bytes consumed don't depend on what is
            // filed. A refused insert must leave the earlier item in place.
            std::unique_ptr<CGeometryMemberObject> shape = input.Shape();
            if (op % 8 == 0) {
                Require(index.Insert(key, *shape) == !filed);
                if (!filed) {
                    items[key] = CItem{std::move(shape), next};
                    note(next);
                }
            } else {
                // Signed, so 0xFF means -1; the narrow range from -128 to 127 makes equal
                // positions likely.
                const std::int64_t position = static_cast<std::int8_t>(input.Byte());
                Require(index.Insert(key, *shape, position) == !filed);
                if (!filed) {
                    items[key] = CItem{std::move(shape), position};
                    note(position);
                }
            }
            break;
        }
        case 2:
            Require(index.Remove(key) == filed);
            // `next` is not lowered, so a removed item's position is not handed out again by
            // default.
            items.erase(key);
            break;
        case 3: {
            std::unique_ptr<CGeometryMemberObject> shape = input.Shape();
            Require(index.Replace(key, *shape) == filed);
            if (filed) {
                // The position stays, as a replacement must not move the item in the stacking
                // order.
                items[key].shape = std::move(shape);
            }
            break;
        }
        case 4: {
            const std::int64_t position = static_cast<std::int8_t>(input.Byte());
            Require(index.SetPosition(key, position) == filed);
            if (filed) {
                items[key].position = position;
                note(position);
            }
            break;
        }
        case 5: {
            const double x = input.Coordinate();
            const double y = input.Coordinate();
            const double tolerance = input.Coordinate() / 8;
            // The operation uses the low three bits, leaving bit 3 for this flag: 13 is a pick (13
            // % 8 = 5) with topmost-only set.
            const bool topmostOnly = (op & 8) != 0;
            Require(index.Pick(x, y, tolerance, topmostOnly) ==
                    KeysTopmostFirst(items, topmostOnly, [&](const CGeometryMemberObject& shape) {
                        return ShapeHoldsPoint(shape, x, y, tolerance);
                    }));
            break;
        }
        case 6: {
            CGeometrySet region;
            // The top two bits give one to four shapes: 0xCE is a selection with four.
            for (int i = 0; i < 1 + (op >> 6); ++i) {
                (void)region.Add(input.Shape());
            }
            const auto mode = static_cast<SelectionMode>(key % 4);
            const bool topmostOnly = (op & 8) != 0;
            Require(index.Select(region, mode, topmostOnly) ==
                    KeysTopmostFirst(items, topmostOnly, [&](const CGeometryMemberObject& shape) {
                        return ShapeMatchesRegion(shape, region, mode);
                    }));
            break;
        }
        default:
            // Just 0xF7 and 0xFF get here with a clear, so the index has time to fill; the other
            // bytes of this case do nothing.
            if ((op & 0xF0) == 0xF0) {
                index.Clear();
                items.clear();
                // Default positions start over from zero after a clear.
                next = 0;
            }
        }
        // Checked after every operation, so a lost or surplus item shows even when no query
        // follows.
        Require(index.Count() == items.size());
    }
    return 0;
}
