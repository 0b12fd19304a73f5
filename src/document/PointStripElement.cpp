#include "document/PointStripElement.h"

#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/xml/XmlParser.h>

#include "geometry/PointLayout.h"
#include "persistence/NumberElement.h"
#include "persistence/XmlElementReader.h"
#include "platform/NumberText.h"
#include "xml/Formatter.h"
#include "xml/XmlElementWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeph {
namespace detail {

namespace {

// The fewest code units in which the reader accepts one point: an empty-element tag "<x/"
// closed by any one code unit, one unit of text, and the same for "y". No document can hold
// more points than the rest of its text divided by this.
constexpr std::size_t kShortestPoint = 10;

// The number of points, at most `wanted`, that the parser's text after `p` has room for.
int PointsRoomFor(const CXmlParser& parser, const char16_t* p, int wanted) noexcept {
    const std::u16string_view text = parser.Text();
    const std::size_t rest = static_cast<std::size_t>(text.data() + text.size() - p);
    return static_cast<int>(std::min<std::size_t>(rest / kShortestPoint, wanted));
}

} // namespace

HRESULT WritePointStrip(const CPointStrip& strip, IStream* stream, const char16_t* name,
                        const WriteOptions& options) {
    if (stream == nullptr) {
        return E_POINTER;
    }
    const int count = strip.Count();
    const double* xy = strip.AsArray();
    const CFormatter attributes(u"xy=\"%d\"", static_cast<std::int32_t>(count));
    CXmlElementWriter element(stream, name != nullptr ? name : u"points", attributes.Data());
    if (!element.Opened()) {
        return E_OUTOFMEMORY;
    }
    // The coordinate tags are formatted once for the whole strip, not once per number.
    const CNumberElementWriter x(u"x");
    const CNumberElementWriter y(u"y");
    for (int i = 0; i < count; ++i) {
        if (!x.Write(stream, xy[PointOffset(i)], options) ||
            !y.Write(stream, xy[PointOffset(i) + 1], options)) {
            return E_OUTOFMEMORY;
        }
    }
    return element.Close() ? S_OK : E_OUTOFMEMORY;
}

HRESULT ReadPointStrip(CPointStrip& strip, CXmlParser* parser, const char16_t* name) {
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
        ParseInt32(countText.data(), countText.data() + countText.size(), nullptr);
    // A count the document cannot back is not reserved in full: the read fails at the missing
    // points anyway, and a short document must not cost a large allocation.
    const int room =
        announced > 0 ? PointsRoomFor(*parser, startTag.Start() + startTag.Length(), announced) : 0;
    parser->Next();
    if (!strip.Reserve(room)) {
        return E_OUTOFMEMORY;
    }
    for (int i = 0; i < announced; ++i) {
        double x = 0.0;
        double y = 0.0;
        const CNumberTarget point[] = {{u"x", &x}, {u"y", &y}};
        if (!ReadNumberElements(parser, point, 2)) {
            return E_FAIL;
        }
        if (!strip.AddPoint(x, y)) {
            return E_OUTOFMEMORY;
        }
    }
    return reader.AtEnd() ? S_OK : E_FAIL;
}

} // namespace detail

HRESULT CPointStrip::Serialize(IStream* stream, const char16_t* name) const {
    return detail::WritePointStrip(*this, stream, name, detail::kCompactNumbers);
}

HRESULT CPointStrip::Serialize(IStream* stream, const char16_t* name,
                               const WriteOptions& options) const {
    return detail::WritePointStrip(*this, stream, name, options);
}

HRESULT CPointStrip::Deserialize(CXmlParser* parser, const char16_t* name) {
    return detail::ReadPointStrip(*this, parser, name);
}

} // namespace zeph
