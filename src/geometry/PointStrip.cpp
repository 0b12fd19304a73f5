#include <ZephSelection/geometry/PointStrip.h>

#include "geometry/PointLayout.h"
#include "persistence/NumberElement.h"
#include "persistence/XmlElementReader.h"
#include "platform/Allocation.h"
#include "platform/NumberText.h"
#include "xml/Formatter.h"
#include "xml/XmlElementWriter.h"

#include <ZephSelection/xml/XmlParser.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

namespace zeph {

using detail::CFormatter;
using detail::CNumberElementWriter;
using detail::CXmlElementReader;
using detail::CXmlElementWriter;
using detail::PointOffset;
using detail::ReadNumberElements;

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

CPointStrip::CPointStrip(int capacity) noexcept {
    if (capacity > 0 && Resize(capacity)) {
        Clear(buffer, 0, capacity);
    }
}

CPointStrip::CPointStrip(const double* xy, int count) noexcept {
    if (xy != nullptr && count > 0 && Resize(count)) {
        std::memcpy(buffer, xy, static_cast<std::size_t>(count) * kPointBytes);
        this->count = count;
    }
}

CPointStrip::CPointStrip(CPointStrip&& other) noexcept
    : count(std::exchange(other.count, 0)), capacity(std::exchange(other.capacity, 0)),
      buffer(std::exchange(other.buffer, nullptr)) {}

CPointStrip& CPointStrip::operator=(CPointStrip&& other) noexcept {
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
    if (points <= 0 ||
        static_cast<std::size_t>(points) > std::numeric_limits<std::size_t>::max() / kPointBytes) {
        return false;
    }
    void* grown = detail::Reallocate(buffer, static_cast<std::size_t>(points) * kPointBytes);
    if (grown == nullptr) {
        return false;
    }
    buffer = static_cast<double*>(grown);
    capacity = points;
    return true;
}

bool CPointStrip::Reserve(int count) noexcept {
    if (count <= capacity - this->count) {
        return true;
    }
    if (count > std::numeric_limits<int>::max() - this->count) {
        return false;
    }
    const int oldCapacity = capacity;
    if (!Resize(this->count + count)) {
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
    --count;
    return true;
}

int CPointStrip::FindPoint(double x, double y, int start) const noexcept {
    if (start < 0 || start >= count) {
        return -1;
    }
    for (int i = start; i < count; ++i) {
        if (buffer[PointOffset(i)] == x && buffer[PointOffset(i) + 1] == y) {
            return i;
        }
    }
    return -1;
}

bool CPointStrip::GetPoints(double* xy, int count) const noexcept {
    if (xy == nullptr) {
        return false;
    }
    const int copied = count < this->count ? count : this->count;
    if (copied > 0) {
        std::memcpy(xy, buffer, static_cast<std::size_t>(copied) * kPointBytes);
    }
    return count == this->count;
}

bool CPointStrip::GetPoints(double* xy, int start, int count) const noexcept {
    if (xy == nullptr || start < 0 || start >= this->count || count < 0 ||
        count > this->count - start) {
        return false;
    }
    if (count > 0) {
        std::memcpy(xy, buffer + PointOffset(start), static_cast<std::size_t>(count) * kPointBytes);
    }
    return true;
}

bool CPointStrip::SetPoints(const double* xy, int count) noexcept {
    if (xy == nullptr || count < 0) {
        return false;
    }
    if (count > capacity && !Resize(count)) {
        return false;
    }
    if (count > 0) {
        std::memmove(buffer, xy, static_cast<std::size_t>(count) * kPointBytes);
    }
    this->count = count;
    return true;
}

bool CPointStrip::SetPoints(const double* xy, int start, int count) noexcept {
    if (xy == nullptr || start < 0 || count < 0 ||
        count > std::numeric_limits<int>::max() - start) {
        return false;
    }
    const int end = start + count;
    const double* source = xy;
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
    if (count > 0) {
        std::memmove(buffer + PointOffset(start), source,
                     static_cast<std::size_t>(count) * kPointBytes);
    }
    if (end > this->count) {
        this->count = end;
    }
    return true;
}

namespace {

// The fewest code units in which the reader accepts one point: an empty-element tag "<x/"
// closed by any one code unit, one unit of text, and the same for "y". No document can hold
// more points than the rest of its text divided by this.
constexpr std::size_t kShortestPoint = 10;

// The number of points, at most `wanted`, that the zero-terminated text from `p` has room for;
// reads no further than those points would reach.
int PointsRoomFor(const char16_t* p, int wanted) noexcept {
    const std::size_t limit = static_cast<std::size_t>(wanted) * kShortestPoint;
    std::size_t length = 0;
    while (length < limit && p[length] != u'\0') {
        ++length;
    }
    return static_cast<int>(std::min<std::size_t>(length / kShortestPoint, wanted));
}

} // namespace

HRESULT CPointStrip::Serialize(IStream* stream, const char16_t* name) const {
    if (stream == nullptr) {
        return E_POINTER;
    }
    const CFormatter attributes(u"xy=\"%d\"", static_cast<std::int32_t>(count));
    CXmlElementWriter element(stream, name != nullptr ? name : u"points", attributes.Data());
    if (!element.Opened()) {
        return E_OUTOFMEMORY;
    }
    // The coordinate tags are formatted once for the whole strip, not once per number.
    const CNumberElementWriter x(u"x");
    const CNumberElementWriter y(u"y");
    for (int i = 0; i < count; ++i) {
        if (!x.Write(stream, buffer[PointOffset(i)]) ||
            !y.Write(stream, buffer[PointOffset(i) + 1])) {
            return E_OUTOFMEMORY;
        }
    }
    return element.Close() ? S_OK : E_OUTOFMEMORY;
}

HRESULT CPointStrip::Deserialize(CXmlParser* parser, const char16_t* name) {
    if (parser == nullptr) {
        return E_POINTER;
    }
    CXmlElementReader reader(parser, name != nullptr ? name : u"points");
    CXmlNode* node = nullptr;
    if (!reader.Enter(&node)) {
        return E_FAIL;
    }
    CXmlBeginElement& startTag = static_cast<CXmlBeginElement&>(*node);
    std::u16string_view countText;
    startTag.GetAttribute(u"xy", countText);
    const int announced =
        detail::ParseInt32(countText.data(), countText.data() + countText.size(), nullptr);
    // A count the document cannot back is not reserved in full: the read fails at the missing
    // points anyway, and a short document must not cost a large allocation.
    const int room =
        announced > 0 ? PointsRoomFor(startTag.Start() + startTag.Length(), announced) : 0;
    parser->Next();
    if (!Reserve(room)) {
        return E_OUTOFMEMORY;
    }
    for (int i = 0; i < announced; ++i) {
        double x = 0.0;
        double y = 0.0;
        const detail::CNumberTarget point[] = {{u"x", &x}, {u"y", &y}};
        if (!ReadNumberElements(parser, point, 2)) {
            return E_FAIL;
        }
        if (!AddPoint(x, y)) {
            return E_OUTOFMEMORY;
        }
    }
    return reader.AtEnd() ? S_OK : E_FAIL;
}

} // namespace zeph
