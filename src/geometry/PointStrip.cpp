/*
 * Keeps a growable array of points as interleaved x and y doubles in one owned block. Methods that
 * need more room go through Resize, which changes the buffer and the capacity but not the count;
 * the caller then zeroes or overwrites the new slots and updates the count last. Indexes are
 * checked against the count, which stays at or below the capacity. Failures are reported by return
 * value, and a failed call leaves the stored points as they were.
 */
#include <ZephSelection/geometry/PointStrip.h>

#include "geometry/PointLayout.h"
#include "platform/Allocation.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

namespace zeph {

using detail::PointOffset;

static_assert(sizeof(int) == 4, "point counts are 32-bit");

namespace {

constexpr std::size_t kPointBytes = 2 * sizeof(double);

// Stores 0.0 in the points [`first`, `last`) so that no slot below the capacity is ever
// left indeterminate: a range write that starts beyond the count exposes such slots.
void Clear(double* buffer, int first, int last) noexcept {
    if (first < last) {
        std::memset(buffer + PointOffset(first), 0,
                    static_cast<std::size_t>(last - first) * kPointBytes);
    }
}

} // namespace

CPointStrip::CPointStrip() noexcept : CPointStrip(DefaultCapacity) {}

CPointStrip::CPointStrip(int initialCapacity) noexcept {
    if (initialCapacity > 0 && Resize(initialCapacity)) {
        Clear(buffer, 0, initialCapacity);
    }
}

// The capacity becomes exactly the number of points copied, so no slot is left to clear. The count
// is set only after the copy, and a failed allocation is not reported to the caller.
CPointStrip::CPointStrip(const double* xy, int points) noexcept {
    if (xy != nullptr && points > 0 && Resize(points)) {
        std::memcpy(buffer, xy, static_cast<std::size_t>(points) * kPointBytes);
        count = points;
    }
}

// Taking the buffer out of the source leaves it with zero count and capacity, so the block keeps a
// single owner and is released once.
CPointStrip::CPointStrip(CPointStrip&& other) noexcept
    : count(std::exchange(other.count, 0)), capacity(std::exchange(other.capacity, 0)),
      buffer(std::exchange(other.buffer, nullptr)) {}

CPointStrip& CPointStrip::operator=(CPointStrip&& other) noexcept {
    // Without this test a self-move would release the block and then go on using its address.
    if (this != &other) {
        detail::Release(buffer);
        count = std::exchange(other.count, 0);
        capacity = std::exchange(other.capacity, 0);
        buffer = std::exchange(other.buffer, nullptr);
    }
    return *this;
}

CPointStrip::~CPointStrip() {
    detail::Release(buffer);
}

bool CPointStrip::Resize(int points) noexcept {
    // Dividing the limit instead of multiplying the count keeps the byte size below from wrapping.
    // With a 32-bit size_t and 8-byte doubles, the most accepted is 268435455 points.
    if (points <= 0 ||
        static_cast<std::size_t>(points) > std::numeric_limits<std::size_t>::max() / kPointBytes) {
        return false;
    }
    void* grown = detail::Reallocate(buffer, static_cast<std::size_t>(points) * kPointBytes);
    // The members change only after success, so on failure they still describe the old block.
    if (grown == nullptr) {
        return false;
    }
    buffer = static_cast<double*>(grown);
    capacity = points;
    return true;
}

// The argument is the room wanted beyond the count, not a total. With count 3 and capacity 4, a
// request for 2 resizes to 5 and clears slot 4.
bool CPointStrip::Reserve(int points) noexcept {
    if (points <= capacity - count) {
        return true;
    }
    // Checked by subtraction because count + points could itself overflow an int.
    if (points > std::numeric_limits<int>::max() - count) {
        return false;
    }
    const int oldCapacity = capacity;
    if (!Resize(count + points)) {
        return false;
    }
    Clear(buffer, oldCapacity, capacity);
    return true;
}

bool CPointStrip::GetPoint(int index, double& x, double& y) const noexcept {
    if (index < 0 || index >= count) {
        x = MissingPointValue;
        y = MissingPointValue;
        return false;
    }
    x = buffer[PointOffset(index)];
    y = buffer[PointOffset(index) + 1];
    return true;
}

bool CPointStrip::SetPoint(int index, double x, double y) noexcept {
    if (index < 0 || index >= count) {
        return false;
    }
    buffer[PointOffset(index)] = x;
    buffer[PointOffset(index) + 1] = y;
    return true;
}

bool CPointStrip::AddPoint(double x, double y) noexcept {
    return InsertPoint(count, x, y);
}

// An index equal to the count is accepted and appends, which AddPoint relies on. A full strip
// grows by GrowthStep slots before anything is shifted, so a failed allocation leaves the order
// intact.
bool CPointStrip::InsertPoint(int index, double x, double y) noexcept {
    if (index < 0 || index > count) {
        return false;
    }
    if (count == capacity) {
        if (capacity > std::numeric_limits<int>::max() - GrowthStep) {
            return false;
        }
        const int oldCapacity = capacity;
        if (!Resize(capacity + GrowthStep)) {
            return false;
        }
        Clear(buffer, oldCapacity, capacity);
    }
    if (index < count) {
        // The ranges overlap, hence memmove. Inserting at 2 among 5 points moves points 2 to 4
        // into slots 3 to 5.
        std::memmove(buffer + PointOffset(index + 1), buffer + PointOffset(index),
                     static_cast<std::size_t>(count - index) * kPointBytes);
    }
    buffer[PointOffset(index)] = x;
    buffer[PointOffset(index) + 1] = y;
    ++count;
    return true;
}

bool CPointStrip::RemovePoint(int index) noexcept {
    if (index < 0 || index >= count) {
        return false;
    }
    if (index < count - 1) {
        std::memmove(buffer + PointOffset(index), buffer + PointOffset(index + 1),
                     static_cast<std::size_t>(count - 1 - index) * kPointBytes);
    }
    // The capacity stays, and the slot past the new end keeps its old values.
    --count;
    return true;
}

int CPointStrip::FindPoint(double x, double y, int start) const noexcept {
    if (start < 0 || start >= count) {
        return -1;
    }
    for (int i = start; i < count; ++i) {
        // The comparison is exact: a NaN coordinate never matches, while 0.0 matches -0.0.
        if (buffer[PointOffset(i)] == x && buffer[PointOffset(i) + 1] == y) {
            return i;
        }
    }
    return -1;
}

bool CPointStrip::GetPoints(double* xy, int points) const noexcept {
    if (xy == nullptr) {
        return false;
    }
    // The return value tells whether the sizes agree, not whether anything was copied. With 5
    // points stored, asking for 3 copies 3 and asking for 8 copies 5; both return false.
    const int copied = points < count ? points : count;
    if (copied > 0) {
        std::memcpy(xy, buffer, static_cast<std::size_t>(copied) * kPointBytes);
    }
    return points == count;
}

bool CPointStrip::GetPoints(double* xy, int start, int points) const noexcept {
    if (xy == nullptr || start < 0 || start >= count || points < 0 || points > count - start) {
        return false;
    }
    if (points > 0) {
        std::memcpy(xy, buffer + PointOffset(start),
                    static_cast<std::size_t>(points) * kPointBytes);
    }
    return true;
}

bool CPointStrip::SetPoints(const double* xy, int points) noexcept {
    if (xy == nullptr || points < 0) {
        return false;
    }
    if (points > capacity && !Resize(points)) {
        return false;
    }
    if (points > 0) {
        std::memmove(buffer, xy, static_cast<std::size_t>(points) * kPointBytes);
    }
    // Zero points empties the strip but keeps its buffer for reuse.
    count = points;
    return true;
}

// The start may lie beyond the count, and the count only grows here. With count 2 and capacity 4,
// writing one point at 6 resizes to 7, clears slots 4 and 5, fills slot 6 and sets the count to 7.
bool CPointStrip::SetPoints(const double* xy, int start, int points) noexcept {
    if (xy == nullptr || start < 0 || points < 0 ||
        points > std::numeric_limits<int>::max() - start) {
        return false;
    }
    const int end = start + points;
    const double* source = xy;
    // std::less orders pointers into unrelated blocks, which the built-in operator does not
    // guarantee. The offset must be taken before Resize, since the old address may be invalid
    // afterwards.
    if (end > capacity) {
        // Points taken from this strip itself move with the buffer when it is resized.
        const std::less<const double*> below;
        const bool own =
            buffer != nullptr && !below(xy, buffer) && below(xy, buffer + PointOffset(capacity));
        const std::ptrdiff_t offset = own ? xy - buffer : 0;
        const int oldCapacity = capacity;
        if (!Resize(end)) {
            return false;
        }
        Clear(buffer, oldCapacity, start);
        if (own) {
            source = buffer + offset;
        }
    }
    if (points > 0) {
        std::memmove(buffer + PointOffset(start), source,
                     static_cast<std::size_t>(points) * kPointBytes);
    }
    if (end > count) {
        count = end;
    }
    return true;
}

} // namespace zeph
