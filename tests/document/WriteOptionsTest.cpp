/*
 * Writes shapes, sets and strips to memory streams and checks the text, the tally of changed
 * numbers and the geometry read back. A filled set becomes UTF-16 text in Written and a new set in
 * ReadBack, and SameMembers then compares the two place by place. Compact output is held against
 * the writers that take no options, while lossless output must bring back equal shapes. The last
 * test covers a derived shape that has its own writer.
 */
#include <ZephSelection/document/SelectionDocument.h>
#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/platform/MemoryStream.h>
#include <ZephSelection/platform/WriteOptions.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryPolyline.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zeph {
namespace {

constexpr WriteOptions kCompact{NumberForm::Compact, nullptr};
constexpr WriteOptions kLossless{NumberForm::Lossless, nullptr};

// A set of every kind, with values that six digits keep and values they do not.
void AddEveryKind(CGeometrySet& set) {
    const double ring[] = {500000.125, 5400000.5, 500010, 5400000, 500010, 5400010.75};
    const double line[] = {0.5, 1, 1234567, -2};
    ASSERT_TRUE(set.Add(std::make_unique<CGeometryCircle>(500796.542984, 5400183.43, 2.5)));
    ASSERT_TRUE(
        set.Add(std::make_unique<CGeometryRectangle>(500000.12, 5400000.34, 500002.5, 5400001.75)));
    // The count is in points, so the six doubles of `ring` make 3 and the four of `line` make 2.
    ASSERT_TRUE(set.Add(std::make_unique<CGeometryPolygon>(ring, 3)));
    ASSERT_TRUE(set.Add(std::make_unique<CGeometryPolyline>(line, 2)));
    ASSERT_TRUE(set.Add(std::make_unique<CGeometryCircle>(1.5, -2, 0.25)));
}

std::u16string Written(const CGeometrySet& set, const WriteOptions* options) {
    CMemoryStream stream;
    const HRESULT status = options != nullptr ? set.Serialize(&stream, nullptr, *options)
                                              : set.Serialize(&stream, nullptr);
    EXPECT_EQ(status, S_OK);
    return stream.Text();
}

std::unique_ptr<CGeometrySet> ReadBack(const std::u16string& text) {
    std::vector<unsigned char> bytes(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The low byte goes first whatever the host's byte order: '<' is 0x003C and becomes 3C 00.
        bytes[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
    auto set = std::make_unique<CGeometrySet>();
    const CSelectionDocumentResult result = LoadSelectionDocument(bytes, *set);
    // EXPECT is used because this function returns a value. The set comes back non-null even after
    // a failed load, so callers can dereference it.
    EXPECT_TRUE(result.Succeeded()) << result.reason;
    return set;
}

// How many members of `read` equal the member of `original` at the same place.
int SameMembers(const CGeometrySet& read, const CGeometrySet& original) {
    CGeometrySetEnumerator readMembers(&read);
    CGeometrySetEnumerator originalMembers(&original);
    int same = 0;
    // The walk ends with the shorter set, so members lost in reading lower the count.
    while (readMembers.Next() && originalMembers.Next()) {
        same += readMembers.Current().Equals(originalMembers.Current()) ? 1 : 0;
    }
    return same;
}

TEST(WriteOptionsTest, CompactOptionsWriteExactlyWhatTheWritersWithoutOptionsWrite) {
    CGeometrySet set;
    AddEveryKind(set);
    EXPECT_EQ(Written(set, &kCompact), Written(set, nullptr));
    CGeometrySetEnumerator members(&set);
    while (members.Next()) {
        const CGeometryMemberObject& member = members.Current();
        SCOPED_TRACE(static_cast<int>(member.Type()));
        CMemoryStream plain;
        CMemoryStream compact;
        ASSERT_EQ(member.Serialize(&plain), S_OK);
        // Starting from E_FAIL makes a member of a type without a case fail the check after the
        // switch.
        HRESULT status = E_FAIL;
        switch (member.Type()) {
        case GeometryCircle:
            status = static_cast<const CGeometryCircle&>(member).Serialize(&compact, kCompact);
            break;
        case GeometryRectangle:
            status = static_cast<const CGeometryRectangle&>(member).Serialize(&compact, kCompact);
            break;
        case GeometryPolygon:
            status = static_cast<const CGeometryPolygon&>(member).Serialize(&compact, kCompact);
            break;
        case GeometryPolyline:
            status = static_cast<const CGeometryPolyline&>(member).Serialize(&compact, kCompact);
            break;
        }
        ASSERT_EQ(status, S_OK);
        EXPECT_EQ(compact.Text(), plain.Text());
    }
    CPointStrip strip;
    ASSERT_TRUE(strip.AddPoint(1234567.5, 0.1));
    CMemoryStream plain;
    CMemoryStream compact;
    ASSERT_EQ(strip.Serialize(&plain, nullptr), S_OK);
    ASSERT_EQ(strip.Serialize(&compact, nullptr, kCompact), S_OK);
    EXPECT_EQ(compact.Text(), plain.Text());
    EXPECT_EQ(strip.Serialize(nullptr, nullptr, kLossless), E_POINTER);
}

TEST(WriteOptionsTest, LosslessFormWritesLongerTextOnlyWhereSixDigitsFallShort) {
    const CGeometryCircle circle(500796.542984, 5400183.43, 2.5);
    CMemoryStream stream;
    NumberChanges changes;
    ASSERT_EQ(circle.Serialize(&stream, WriteOptions{NumberForm::Lossless, &changes}), S_OK);
    EXPECT_EQ(stream.Text(), u"<c><x>500796.542984</x><y>5400183.43</y><radius>2.5</radius></c>");
    EXPECT_EQ(changes.changed, 0u);

    stream.Clear();
    ASSERT_EQ(circle.Serialize(&stream, WriteOptions{NumberForm::Compact, &changes}), S_OK);
    EXPECT_EQ(stream.Text(), u"<c><x>500797</x><y>5.40018e+06</y><radius>2.5</radius></c>");
    // 500796.542984 becomes 500797 and 5400183.43 becomes 5400180, off by 3.43, the larger of the
    // two changes; 2.5 survives. The lossless pass left the tally at 0, so both changes come from
    // this pass.
    EXPECT_EQ(changes.changed, 2u);
    EXPECT_NEAR(changes.largest, 3.43, 1e-6);

    // A rectangle six digits would flatten to a line keeps its height.
    const CGeometryRectangle rectangle(500000.12, 5400000.34, 500002.5, 5400001.75);
    stream.Clear();
    ASSERT_EQ(rectangle.Serialize(&stream, kLossless), S_OK);
    // Both y values share their first six digits, so the compact form would write 5.4e+06 for each
    // and the height of 1.41 would vanish.
    EXPECT_EQ(stream.Text(), u"<r><x1>500000.12</x1><y1>5400000.34</y1><x2>500002.5</x2><y2>"
                             u"5400001.75</y2></r>");
}

TEST(WriteOptionsTest, MapCoordinatesReadBackAsWrittenOnlyInTheLosslessForm) {
    // Shapes around (500000, 5400000), as a drawing in map units holds them.
    std::mt19937_64 random(18);
    // The seed fixes the generator's sequence, but libraries may map it to doubles differently, so
    // the compact checks below use bounds instead of exact figures.
    std::uniform_real_distribution<double> offset(0.0, 1000.0);
    CGeometrySet set;
    int coordinates = 0;
    for (int i = 0; i < 2000; ++i) {
        const double x = 500000 + offset(random);
        const double y = 5400000 + offset(random);
        if (i % 2 == 0) {
            ASSERT_TRUE(set.Add(std::make_unique<CGeometryCircle>(x, y, offset(random) / 100)));
            coordinates += 3;
        } else {
            const double ring[] = {x, y, x + 1.25, y, x, y + offset(random) / 7};
            ASSERT_TRUE(set.Add(std::make_unique<CGeometryPolygon>(ring, 3)));
            // Three points of two coordinates each. Over 1000 circles and 1000 polygons the total
            // reaches 9000, so the compact form must change more than 8100.
            coordinates += 6;
        }
    }
    NumberChanges lossless;
    const WriteOptions exactOptions{NumberForm::Lossless, &lossless};
    const std::u16string exact = Written(set, &exactOptions);
    EXPECT_EQ(lossless.changed, 0u);
    EXPECT_EQ(SameMembers(*ReadBack(exact), set), 2000);

    NumberChanges compact;
    const WriteOptions counted{NumberForm::Compact, &compact};
    const std::u16string rounded = Written(set, &counted);
    EXPECT_GT(compact.changed, static_cast<std::size_t>(coordinates) * 9 / 10);
    // Each y has seven digits before the point, so six digits round it to a multiple of ten, at
    // most 5 away. An x has six and moves by at most 0.5, so a largest change above 1 has to come
    // from a y.
    EXPECT_LE(compact.largest, 5.0);
    EXPECT_GT(compact.largest, 1.0);
    EXPECT_LT(SameMembers(*ReadBack(rounded), set), 20);
}

// A circle whose class a host derived, writing an element of its own.
class CLabelledCircle : public CGeometryCircle {
public:
    using CGeometryCircle::CGeometryCircle;
    using CGeometryCircle::Serialize;
    // Declaring this overload would hide the base class's others, so the using-declaration above
    // keeps the ones with options callable.
    HRESULT Serialize(IStream* stream) const override {
        const std::u16string text = u"<labelled/>";
        ULONG written = 0;
        // Write takes a length in bytes, so the 11 characters are passed as 22.
        return stream->Write(text.data(), static_cast<ULONG>(text.size() * 2), &written);
    }
    CMemberObject& Clone() const override { return *new CLabelledCircle(*this); }
};

TEST(WriteOptionsTest, AShapeOfADerivedClassWritesItself) {
    CGeometrySet set;
    ASSERT_TRUE(set.Add(std::make_unique<CLabelledCircle>(1234567.5, 0, 1)));
    // The circle's numbers are absent from the text: the set reaches the override even though that
    // takes no options.
    EXPECT_EQ(Written(set, &kLossless), u"<GeometrySet><labelled/></GeometrySet>");
}

} // namespace
} // namespace zeph
