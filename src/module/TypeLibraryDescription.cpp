/*
 * Describes two dual Automation interfaces as constant tables and turns them into a binary type
 * library during compilation. Parameter tables feed the function tables, these feed the type list,
 * and the library record built on that list goes to the serialiser. At run time the accessor only
 * hands out a view of the finished bytes, so it needs no set-up call and no lock.
 */
#include "module/TypeLibraryDescription.h"

#include "runtime/typelibrary/EmbeddedSection.h"
#include "runtime/typelibrary/TypeLibraryFormat.h"

namespace zeph::detail {

namespace {

constexpr GUID kIDispatchId = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// IDispatch's own seven slots (three of IUnknown, four of its own) come first.
constexpr std::uint16_t kDispatchSlots = 7;
constexpr std::uint16_t kInterfaceFlags =
    TypeFlagDual | TypeFlagOleAutomation | TypeFlagDispatchable;
// Automation requires a retval parameter to be an out parameter as well and to come last, which is
// why `kHasArguments` puts `pbRet` after `piMember`.
constexpr std::uint16_t kRetval = ParameterFlagOut | ParameterFlagRetval;
// This and `kIOvSetIndex` are positions in `kTypes`. Reordering that array without changing them
// would make `Add` take a set and `Copy` take a member.
constexpr std::int32_t kIOvMemberIndex = 0;
constexpr std::int32_t kIOvSetIndex = 1;

// The last field is -1 because a built-in type such as a BSTR refers to no entry of `kTypes`.
constexpr CParameterSource kStringResult[] = {{u"pszRet", kRetval, VariantBstr, 1, -1}};
constexpr CParameterSource kCountResult[] = {{u"plRet", kRetval, VariantI4, 1, -1}};
constexpr CParameterSource kBoolResult[] = {{u"pbRet", kRetval, VariantBool, 1, -1}};
constexpr CParameterSource kEnumResult[] = {{u"pVal", kRetval, VariantUnknown, 1, -1}};
constexpr CParameterSource kMemberArgument[] = {
    {u"piMember", ParameterFlagIn, VariantUserDefined, 0, kIOvMemberIndex}};
constexpr CParameterSource kHasArguments[] = {
    {u"piMember", ParameterFlagIn, VariantUserDefined, 0, kIOvMemberIndex},
    {u"pbRet", kRetval, VariantBool, 1, -1}};
constexpr CParameterSource kSetArgument[] = {
    {u"piOther", ParameterFlagIn, VariantUserDefined, 0, kIOvSetIndex}};

constexpr CFunctionSource kIOvMemberFunctions[] = {
    {u"Type", 1, 7, InvokePropertyGet, 0, u"The type of member.", 0, kStringResult},
};

// Slots continue from the seven of IDispatch: 13 functions take 7 to 19, in table order. Clients
// may bind by slot or by dispatch identifier, so changing either number breaks existing callers.
// `_NewEnum` takes the reserved DISPID_NEWENUM, by which Automation clients find the enumerator
// for a For Each loop, and so leaves the run 1 to 12 unbroken.
constexpr CFunctionSource kIOvSetFunctions[] = {
    {u"Type", 1, 7, InvokePropertyGet, 0, u"The type of set.", 0, kStringResult},
    {u"Count", 2, 8, InvokePropertyGet, 0, u"The count of members in the set.", 0, kCountResult},
    {u"IsEmpty", 3, 9, InvokePropertyGet, 0, u"Indicates whether the set is empty or not.", 0,
     kBoolResult},
    {u"_NewEnum", DISPID_NEWENUM, 10, InvokePropertyGet, FunctionFlagRestricted,
     u"property _NewEnum", 0, kEnumResult},
    {u"Empty", 4, 11, InvokeFunction, 0, u"Empties the set, removing all members.", 0, {}},
    {u"Add", 5, 12, InvokeFunction, 0, u"Adds a member to the set.", 0, kMemberArgument},
    {u"Remove", 6, 13, InvokeFunction, 0, u"Removes a member from the set.", 0, kMemberArgument},
    {u"Has", 7, 14, InvokeFunction, 0, u"Indicates whether this set has a specific member.", 0,
     kHasArguments},
    {u"Copy", 8, 15, InvokeFunction, 0, u"Copies the members of the supplied set to this set.", 0,
     kSetArgument},
    {u"Union", 9, 16, InvokeFunction, 0,
     u"Performs a logical Union operation, merging the contents of the other set into this one.", 0,
     kSetArgument},
    {u"Intersection", 10, 17, InvokeFunction, 0,
     u"Performs a logical Intersection operation, leaving in this set only those members also "
     u"in the other set.",
     0, kSetArgument},
    {u"Difference", 11, 18, InvokeFunction, 0,
     u"Performs a logical Difference operation, leaving in this set only those members not in "
     u"the other set.",
     0, kSetArgument},
    {u"Xor", 12, 19, InvokeFunction, 0,
     u"Performs a logical Exclusive Or operation, leaving in this set only those members not in "
     u"both sets.",
     0, kSetArgument},
};

constexpr CTypeSource kTypes[] = {
    {kIOvMemberId, TypeKindDispatch, kInterfaceFlags, u"IOvMember", u"IOvMember interface", 0,
     kIDispatchId, u"IDispatch", kDispatchSlots, kIOvMemberFunctions},
    {kIOvSetId, TypeKindDispatch, kInterfaceFlags, u"IOvSet", u"IOvSet interface", 0, kIDispatchId,
     u"IDispatch", kDispatchSlots, kIOvSetFunctions},
};

constexpr CTypeLibrarySource kLibrary = {
    kZephSelectionLibraryId,           1, 0,     0x0409, SystemWin32, 0, u"ZephSelection",
    u"ZephSelection 1.0 Type Library", 0, kTypes};

// The image's size is a template argument, so it has to be computed from `kLibrary` at compile
// time before the bytes can be produced.
ZEPH_TYPE_LIBRARY_SECTION constexpr auto kImage =
    SerializeTypeLibrary<SerializedTypeLibrarySize(kLibrary)>(kLibrary);

} // namespace

std::span<const unsigned char> ZephSelectionTypeLibraryImage() noexcept {
    // The span stays valid after the return because `kImage` has static storage duration.
    return kImage;
}

} // namespace zeph::detail
