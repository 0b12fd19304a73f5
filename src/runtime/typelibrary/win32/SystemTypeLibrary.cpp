/*
 * Translates type libraries loaded by the Windows Automation services into the program's own
 * `CTypeLibrary` description. Both public loaders obtain an `ITypeLib`, read it into a local
 * object and move that to the caller only when the whole read succeeded. The reading descends from
 * the library to its types, then to their base and members, then to parameters, and stops at the
 * first failure status. Small owner types hold the references, strings and description blocks met
 * on the way, so an early return gives them back. A block must be released through the type
 * description it came from, so its owner is declared after the owner of that description.
 */
#include "runtime/typelibrary/win32/SystemTypeLibrary.h"

#include "runtime/system/win32/WideText.h"

#include <oleauto.h>

#include <utility>
#include <vector>

namespace zeph {

namespace detail {

// Owns one reference on a COM object and releases it on every way out.
template <typename Interface>
class COwnedInterface {
public:
    COwnedInterface() noexcept = default;
    ~COwnedInterface() {
        if (object != nullptr) {
            object->Release();
        }
    }
    // A copy would release the same single reference a second time.
    COwnedInterface(const COwnedInterface&) = delete;
    COwnedInterface& operator=(const COwnedInterface&) = delete;

    // Hands out the bare pointer for a call to fill in. It does not release what is already held,
    // so it may be used only while the owner is empty.
    Interface** Out() noexcept { return &object; }
    Interface* operator->() const noexcept { return object; }
    Interface* Get() const noexcept { return object; }

private:
    Interface* object = nullptr;
};

namespace {

// Owns the strings that GetDocumentation hands out.
struct CDocumentation {
    // The strings start as null, which `SysFreeString` accepts, so a string that was not asked for
    // or not delivered needs no special case.
    BSTR name = nullptr;
    BSTR text = nullptr;
    DWORD helpContext = 0;
    ~CDocumentation() {
        SysFreeString(name);
        SysFreeString(text);
    }
};

// Owns the names that GetNames hands out: a member's, then its parameters'.
struct CNameList {
    explicit CNameList(UINT size) : texts(size, nullptr) {}
    ~CNameList() {
        for (UINT i = 0; i < found; ++i) {
            SysFreeString(texts[i]);
        }
    }
    UINT Size() const noexcept { return static_cast<UINT>(texts.size()); }
    std::vector<BSTR> texts;
    // Set by `GetNames`. Starting from zero means the destructor frees nothing when that call
    // delivered nothing.
    UINT found = 0;
};

// Type attributes, released with the type description they came from.
class CTypeAttributes {
public:
    // `type` is borrowed and must outlive this object, because the destructor calls it.
    explicit CTypeAttributes(ITypeInfo* type) noexcept : info(type) {}
    ~CTypeAttributes() {
        // Null means that `Read` was not called or did not succeed. `info` is not touched then, so
        // it may even be null, as it can be for the base in `ReadType`.
        if (attributes != nullptr) {
            info->ReleaseTypeAttr(attributes);
        }
    }
    CTypeAttributes(const CTypeAttributes&) = delete;
    CTypeAttributes& operator=(const CTypeAttributes&) = delete;

    // To be called once per object: a second call would overwrite the pointer without releasing
    // the first block. `operator->` may be used only after this has succeeded.
    HRESULT Read() noexcept { return info->GetTypeAttr(&attributes); }
    const TYPEATTR* operator->() const noexcept { return attributes; }

private:
    ITypeInfo* info;
    TYPEATTR* attributes = nullptr;
};

// A member's description, released with the type description it came from.
class CFunctionRecord {
public:
    explicit CFunctionRecord(ITypeInfo* type) noexcept : info(type) {}
    ~CFunctionRecord() {
        if (function != nullptr) {
            info->ReleaseFuncDesc(function);
        }
    }
    CFunctionRecord(const CFunctionRecord&) = delete;
    CFunctionRecord& operator=(const CFunctionRecord&) = delete;

    // The same rule of one call per object holds here. `index` counts the type's own functions
    // from zero.
    HRESULT Read(UINT index) noexcept { return info->GetFuncDesc(index, &function); }
    const FUNCDESC* operator->() const noexcept { return function; }

private:
    ITypeInfo* info;
    FUNCDESC* function = nullptr;
};

// The vtable slots that `info` and the interfaces it derives from take.
HRESULT CountSlots(ITypeInfo* info, std::uint16_t& slots) {
    // Adds to `slots` instead of setting it, so the first caller passes zero. The recursion
    // follows the base until a type has none: for `IDispatch` it adds 4, then 3 for `IUnknown`,
    // giving 7.
    CTypeAttributes attributes(info);
    HRESULT status = attributes.Read();
    if (FAILED(status)) {
        return status;
    }
    slots = static_cast<std::uint16_t>(slots + attributes->cFuncs);
    if (attributes->cImplTypes == 0) {
        return S_OK;
    }
    HREFTYPE baseReference = 0;
    COwnedInterface<ITypeInfo> base;
    // Index 0 is enough because a COM interface derives from at most one other.
    status = info->GetRefTypeOfImplType(0, &baseReference);
    if (SUCCEEDED(status)) {
        status = info->GetRefTypeInfo(baseReference, base.Out());
    }
    return FAILED(status) ? status : CountSlots(base.Get(), slots);
}

// Fills the type of `parameter` from the system's type description `type`.
HRESULT ReadParameterType(ITypeInfo* owner, ITypeLib* library, const TYPEDESC& type,
                          CParameterDescription& parameter) {
    const TYPEDESC* inner = &type;
    std::uint16_t pointers = 0;
    // Each `VT_PTR` layer wraps the next description, so peeling them off counts the levels of
    // indirection: a `BSTR*` ends as `VT_BSTR` with one pointer level.
    while (inner->vt == VT_PTR) {
        ++pointers;
        inner = inner->lptdesc;
    }
    parameter.type = static_cast<VariantType>(inner->vt);
    if (inner->vt == VT_USERDEFINED) {
        COwnedInterface<ITypeInfo> referenced;
        // An `hreftype` has a meaning only for the type description that contains it, so `owner`
        // must be the one that `type` was read from.
        HRESULT status = owner->GetRefTypeInfo(inner->hreftype, referenced.Out());
        COwnedInterface<ITypeLib> container;
        UINT index = 0;
        if (SUCCEEDED(status)) {
            status = referenced->GetContainingTypeLib(container.Out(), &index);
        }
        if (FAILED(status)) {
            return status;
        }
        // The index is the type's position in its library, which is also its position in
        // `CTypeLibrary::types`. For a type of another library that index would point at an
        // unrelated entry, hence -1. One pointer level is then dropped: `IFoo*` is stored with
        // level 0 and `IFoo**` with level 1.
        parameter.referencedType =
            container.Get() == library ? static_cast<std::int32_t>(index) : -1;
        // An interface type carries the pointer that names it.
        pointers = pointers > 0 ? static_cast<std::uint16_t>(pointers - 1) : 0;
    }
    parameter.pointerLevel = pointers;
    return S_OK;
}

HRESULT ReadFunction(ITypeInfo* info, ITypeLib* library, UINT index, std::uint16_t firstSlot,
                     CFunctionDescription& out) {
    CFunctionRecord function(info);
    HRESULT status = function.Read(index);
    if (FAILED(status)) {
        return status;
    }
    out.memberId = function->memid;
    // Own functions follow the slots of the bases: with 7 base slots, the function at index 2 gets
    // slot 9.
    out.vtableSlot = static_cast<std::uint16_t>(firstSlot + index);
    out.invokeKind = static_cast<InvokeKind>(function->invkind);
    out.flags = function->wFuncFlags;
    out.callingConvention = static_cast<CallingConvention>(function->callconv);
    out.returnType = static_cast<VariantType>(function->elemdescFunc.tdesc.vt);

    out.parameters.resize(static_cast<std::size_t>(function->cParams));
    // One place more than there are parameters, since the member's own name comes first.
    CNameList names(static_cast<UINT>(function->cParams) + 1);
    status = info->GetNames(function->memid, names.texts.data(), names.Size(), &names.found);
    if (FAILED(status)) {
        return status;
    }
    // `found` may be smaller than the list, in which case the remaining parameters keep their
    // empty names. It cannot exceed the size passed in, so `i - 1` stays within `parameters`.
    for (UINT i = 0; i < names.found; ++i) {
        (i == 0 ? out.name : out.parameters[i - 1].name) = LibraryText(names.texts[i]);
    }
    for (SHORT i = 0; i < function->cParams; ++i) {
        CParameterDescription& parameter = out.parameters[static_cast<std::size_t>(i)];
        // The element lies inside the block that `function` owns, so it is valid only while that
        // object lives.
        const ELEMDESC& element = function->lprgelemdescParam[i];
        parameter.flags = element.paramdesc.wParamFlags;
        status = ReadParameterType(info, library, element.tdesc, parameter);
        if (FAILED(status)) {
            return status;
        }
    }
    CDocumentation documentation;
    // The member's name is not requested because `GetNames` has already delivered it. This is the
    // last step, so its status becomes the result of the whole function.
    status = info->GetDocumentation(function->memid, nullptr, &documentation.text,
                                    &documentation.helpContext, nullptr);
    out.helpString = LibraryText(documentation.text);
    out.helpContext = documentation.helpContext;
    return status;
}

HRESULT ReadType(ITypeLib* library, UINT index, CTypeDescription& out) {
    COwnedInterface<ITypeInfo> info;
    HRESULT status = library->GetTypeInfo(index, info.Out());
    if (FAILED(status)) {
        return status;
    }
    // Declared after `info`, so it is destroyed first and the attributes go back while the type
    // description still exists.
    CTypeAttributes attributes(info.Get());
    status = attributes.Read();
    if (FAILED(status)) {
        return status;
    }
    out.guid = attributes->guid;
    out.kind = static_cast<TypeKind>(attributes->typekind);
    out.flags = attributes->wTypeFlags;
    {
        CDocumentation documentation;
        // The library is asked by index, which gives the documentation of the type itself and not
        // of a member.
        status =
            library->GetDocumentation(static_cast<INT>(index), &documentation.name,
                                      &documentation.text, &documentation.helpContext, nullptr);
        if (FAILED(status)) {
            return status;
        }
        out.name = LibraryText(documentation.name);
        out.docString = LibraryText(documentation.text);
        out.helpContext = documentation.helpContext;
    }

    // The members in vtable order come from the interface side of a dual interface.
    COwnedInterface<ITypeInfo> interfaceSide;
    // Borrowed from `info` or, for a dual interface, from `interfaceSide`. Both are declared
    // before the owners that use it and so outlive them.
    ITypeInfo* members = info.Get();
    if ((attributes->wTypeFlags & TYPEFLAG_FDUAL) != 0) {
        HREFTYPE reference = 0;
        // For a dual interface the index -1 is the system's special case that yields the other
        // half of the pair, here the interface with the vtable.
        status = info->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference);
        if (SUCCEEDED(status)) {
            status = info->GetRefTypeInfo(reference, interfaceSide.Out());
        }
        if (FAILED(status)) {
            return status;
        }
        members = interfaceSide.Get();
    }
    // For a type that is not dual this reads the attributes of the same description again. Each
    // read is paired with its own release.
    CTypeAttributes memberAttributes(members);
    status = memberAttributes.Read();
    if (FAILED(status)) {
        return status;
    }
    // The system keeps the automation flag of a dual interface on its interface half; the
    // description states it for the interface as a whole.
    out.flags = static_cast<std::uint16_t>(
        out.flags | (memberAttributes->wTypeFlags & TYPEFLAG_FOLEAUTOMATION));
    // A type without a base skips this block, and `baseGuid`, `baseName` and `baseSlotCount` keep
    // the values they were created with.
    if (memberAttributes->cImplTypes > 0) {
        HREFTYPE baseReference = 0;
        COwnedInterface<ITypeInfo> base;
        status = members->GetRefTypeOfImplType(0, &baseReference);
        if (SUCCEEDED(status)) {
            status = members->GetRefTypeInfo(baseReference, base.Out());
        }
        // `base` is still empty if a step above failed. The object may be built all the same,
        // because it is not read then and its destructor leaves a null pointer alone.
        CTypeAttributes baseAttributes(base.Get());
        if (SUCCEEDED(status)) {
            status = baseAttributes.Read();
        }
        CDocumentation baseDocumentation;
        if (SUCCEEDED(status)) {
            status = base->GetDocumentation(MEMBERID_NIL, &baseDocumentation.name, nullptr, nullptr,
                                            nullptr);
        }
        std::uint16_t slots = 0;
        if (SUCCEEDED(status)) {
            status = CountSlots(base.Get(), slots);
        }
        // One test covers the chain above: each step runs only after the previous one succeeded,
        // so `status` still holds the first failure.
        if (FAILED(status)) {
            return status;
        }
        out.baseGuid = baseAttributes->guid;
        out.baseName = LibraryText(baseDocumentation.name);
        out.baseSlotCount = slots;
    }
    out.functions.resize(memberAttributes->cFuncs);
    for (UINT i = 0; i < memberAttributes->cFuncs; ++i) {
        status = ReadFunction(members, library, i, out.baseSlotCount, out.functions[i]);
        if (FAILED(status)) {
            return status;
        }
    }
    return S_OK;
}

} // namespace

HRESULT ReadSystemTypeLibrary(ITypeLib* library, CTypeLibrary& out) {
    TLIBATTR* attributes = nullptr;
    HRESULT status = library->GetLibAttr(&attributes);
    if (FAILED(status)) {
        return status;
    }
    out.guid = attributes->guid;
    out.majorVersion = attributes->wMajorVerNum;
    out.minorVersion = attributes->wMinorVerNum;
    out.locale = attributes->lcid;
    out.systemKind = static_cast<SystemKind>(attributes->syskind);
    // The loader marks every library it read from a file; that says nothing of the content.
    out.flags = attributes->wLibFlags & ~LIBFLAG_FHASDISKIMAGE;
    // Released by hand, so it must come before the next `return`. The lines since `GetLibAttr`
    // succeeded only copy plain values and have no way out in between.
    library->ReleaseTLibAttr(attributes);

    CDocumentation documentation;
    // The index -1 stands for the library itself instead of one of its types.
    status = library->GetDocumentation(-1, &documentation.name, &documentation.text,
                                       &documentation.helpContext, nullptr);
    if (FAILED(status)) {
        return status;
    }
    out.name = LibraryText(documentation.name);
    out.helpString = LibraryText(documentation.text);
    out.helpContext = documentation.helpContext;

    // Types keep the system's order, which `referencedType` relies on, since it stores the
    // system's index.
    out.types.resize(library->GetTypeInfoCount());
    for (UINT i = 0; i < out.types.size(); ++i) {
        status = ReadType(library, i, out.types[i]);
        if (FAILED(status)) {
            return status;
        }
    }
    return S_OK;
}

} // namespace detail

HRESULT LoadTypeLibrary(const char16_t* path, CTypeLibrary& library) {
    if (path == nullptr) {
        return E_POINTER;
    }
    detail::COwnedInterface<ITypeLib> loaded;
    // `REGKIND_NONE` loads the file without registering the library on the machine.
    HRESULT status = LoadTypeLibEx(detail::SystemText(path), REGKIND_NONE, loaded.Out());
    if (FAILED(status)) {
        return status;
    }
    // A read that fails halfway leaves its partial result here and not in the caller's `library`.
    CTypeLibrary read;
    status = detail::ReadSystemTypeLibrary(loaded.Get(), read);
    if (SUCCEEDED(status)) {
        library = std::move(read);
    }
    return status;
}

HRESULT LoadRegisteredTypeLibrary(const GUID& guid, std::uint16_t majorVersion,
                                  std::uint16_t minorVersion, std::uint32_t locale,
                                  CTypeLibrary& library) {
    detail::COwnedInterface<ITypeLib> loaded;
    // Here the system's own registry lookup chooses the file, so no `CRegistryStore` takes part.
    // The rest follows `LoadTypeLibrary`.
    HRESULT status = LoadRegTypeLib(guid, majorVersion, minorVersion, locale, loaded.Out());
    if (FAILED(status)) {
        return status;
    }
    CTypeLibrary read;
    status = detail::ReadSystemTypeLibrary(loaded.Get(), read);
    if (SUCCEEDED(status)) {
        library = std::move(read);
    }
    return status;
}

} // namespace zeph
