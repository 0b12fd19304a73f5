// The contract every node kind that measures itself from a text shares: it refuses a null
// text and a negative position, it covers nothing at the text's terminator, and its `Type`
// names its kind.
#include <ZephSelection/xml/XmlBeginElement.h>
#include <ZephSelection/xml/XmlComment.h>
#include <ZephSelection/xml/XmlEndElement.h>
#include <ZephSelection/xml/XmlProcessingInstruction.h>
#include <ZephSelection/xml/XmlTextElement.h>

#include "support/StatusAssertions.h"

#include <gtest/gtest.h>

#include <string>

namespace zeph {
namespace {

// A sample text each kind measures whole, and the kind its `Type` gives.
template <class Node>
struct CNodeKind;

template <>
struct CNodeKind<CXmlBeginElement> {
    // Has its only `>` at the end: the test expects one node to cover the whole sample, and an
    // earlier `>` would end it too soon.
    static constexpr const char16_t* kSample = u"<a b=\"1\">";
    static constexpr CXmlNodeType kType = XmlNodeBeginElement;
};
template <>
struct CNodeKind<CXmlEndElement> {
    static constexpr const char16_t* kSample = u"</a>";
    static constexpr CXmlNodeType kType = XmlNodeEndElement;
};
template <>
struct CNodeKind<CXmlComment> {
    static constexpr const char16_t* kSample = u"<!-- c -->";
    static constexpr CXmlNodeType kType = XmlNodeComment;
};
template <>
struct CNodeKind<CXmlProcessingInstruction> {
    static constexpr const char16_t* kSample = u"<?pi a=\"1\"?>";
    static constexpr CXmlNodeType kType = XmlNodeProcessingInstruction;
};
template <>
struct CNodeKind<CXmlTextElement> {
    // Must hold neither `<` nor `>`, since either would end the text node before the sample ends.
    static constexpr const char16_t* kSample = u"some text";
    static constexpr CXmlNodeType kType = XmlNodeText;
};

template <class Node>
class XmlNodeContractTest : public ::testing::Test {};

using NodeKinds = ::testing::Types<CXmlBeginElement, CXmlEndElement, CXmlComment,
                                   CXmlProcessingInstruction, CXmlTextElement>;

// Names each instantiation after its node class.
class CNodeKindNames {
public:
    template <class Node>
    static std::string GetName(int) {
        // Where the type name reads `zeph::CXmlComment`, dropping the 10 characters of
        // `zeph::CXml` leaves `Comment`. A name shorter than the prefix would make `substr` throw.
        return ::testing::internal::GetTypeName<Node>().substr(std::string("zeph::CXml").size());
    }
};

TYPED_TEST_SUITE(XmlNodeContractTest, NodeKinds, CNodeKindNames);

TYPED_TEST(XmlNodeContractTest, RefusesNullTextAndNegativePosition) {
    std::int32_t position = 0;
    EXPECT_TRUE(
        test::RaisesStatus([&] { TypeParam(nullptr, position); }, E_INVALIDARG, "null node text"));
    // The text is valid from here on, so only the position can cause the refusal.
    position = -1;
    EXPECT_TRUE(test::RaisesStatus([&] { TypeParam(CNodeKind<TypeParam>::kSample, position); },
                                   E_INVALIDARG, "negative node position"));
}

TYPED_TEST(XmlNodeContractTest, MeasuresItsSampleAndNamesItsKind) {
    const std::u16string sample = CNodeKind<TypeParam>::kSample;
    std::int32_t position = 0;
    const TypeParam node(sample.c_str(), position);
    EXPECT_EQ(node.Type(), CNodeKind<TypeParam>::kType);
    // Compares addresses, not characters: the node points into the caller's text, so `sample` has
    // to outlive it.
    EXPECT_EQ(node.Start(), sample.c_str());
    EXPECT_EQ(node.Length(), static_cast<std::int32_t>(sample.size()));
    EXPECT_EQ(node.Contents(), sample);
}

TYPED_TEST(XmlNodeContractTest, AtTheTerminatorCoversNothing) {
    const std::u16string sample = CNodeKind<TypeParam>::kSample;
    // The index of the terminating zero, 4 for `</a>`.
    std::int32_t position = static_cast<std::int32_t>(sample.size());
    const TypeParam node(sample.c_str(), position);
    EXPECT_EQ(node.Length(), 0);
    // A node with contents leaves the position on its last code unit, start + length - 1. With
    // length 0 that would step back by one, so this pins that the position stays where it was.
    EXPECT_EQ(position, static_cast<std::int32_t>(sample.size()));
}

} // namespace
} // namespace zeph
