// A host's own objects implementing the library's two automation interfaces, called from
// another apartment through proxies that the system's automation marshaler builds from the
// registered type library.
#include "module/TypeLibraryDescription.h"

#include "ZephSelectionInterfaces.h"

#include <gtest/gtest.h>

#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zeph::detail {
namespace {

const std::filesystem::path kModule = std::filesystem::absolute(ZEPH_LIBRARY_FILE);

// The thread that ran the last call into any host object.
std::atomic<DWORD> lastCallThread{0};

void NoteCall() {
    lastCallThread = GetCurrentThreadId();
}

// Reference counting and interface lookup for a host object implementing `Interface`.
template <typename Interface>
class CHostUnknown : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == __uuidof(Interface) ||
            (std::is_base_of_v<IDispatch, Interface> && iid == IID_IDispatch)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&references));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

protected:
    virtual ~CHostUnknown() = default;

private:
    LONG references = 1;
};

// The dispatch half of a dual interface; the proxies call the vtable members, and the host
// offers no late binding by name.
template <typename Interface>
class CHostDispatch : public CHostUnknown<Interface> {
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
};

// A member that names itself.
class CHostMember final : public CHostDispatch<IOvMember> {
public:
    explicit CHostMember(const wchar_t* text) : name(text) {}
    HRESULT STDMETHODCALLTYPE get_Type(BSTR* text) override {
        NoteCall();
        *text = SysAllocString(name.c_str());
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::wstring name;
};

// The same object, as COM defines identity: the same IUnknown.
bool SameObject(IUnknown* a, IUnknown* b) {
    IUnknown* first = nullptr;
    IUnknown* second = nullptr;
    const bool same = SUCCEEDED(a->QueryInterface(IID_PPV_ARGS(&first))) &&
                      SUCCEEDED(b->QueryInterface(IID_PPV_ARGS(&second))) && first == second;
    if (first != nullptr) {
        first->Release();
    }
    if (second != nullptr) {
        second->Release();
    }
    return same;
}

// A forward cursor over references to members, each handed out as a dispatch VARIANT.
class CHostEnumerator final : public CHostUnknown<IEnumVARIANT> {
public:
    CHostEnumerator(const std::vector<IOvMember*>& items, std::size_t start)
        : members(items), position(start) {
        for (IOvMember* member : members) {
            member->AddRef();
        }
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG wanted, VARIANT* out, ULONG* fetched) override {
        NoteCall();
        ULONG count = 0;
        for (; count < wanted && position < members.size(); ++count, ++position) {
            VariantInit(&out[count]);
            out[count].vt = VT_DISPATCH;
            members[position]->AddRef();
            out[count].pdispVal = members[position];
        }
        if (fetched != nullptr) {
            *fetched = count;
        }
        return count == wanted ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        position = std::min(members.size(), position + static_cast<std::size_t>(count));
        return position < members.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        position = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
        *out = new CHostEnumerator(members, position);
        return S_OK;
    }

private:
    ~CHostEnumerator() override {
        for (IOvMember* member : members) {
            member->Release();
        }
    }
    std::vector<IOvMember*> members;
    std::size_t position;
};

// The members of `set` in enumeration order, through its `_NewEnum`; the caller releases
// them.
HRESULT MembersOf(IOvSet* set, std::vector<IOvMember*>& members) {
    IUnknown* unknown = nullptr;
    HRESULT status = set->get__NewEnum(&unknown);
    if (FAILED(status)) {
        return status;
    }
    IEnumVARIANT* cursor = nullptr;
    status = unknown->QueryInterface(IID_PPV_ARGS(&cursor));
    unknown->Release();
    if (FAILED(status)) {
        return status;
    }
    VARIANT item;
    VariantInit(&item);
    ULONG fetched = 0;
    while (SUCCEEDED(status) && cursor->Next(1, &item, &fetched) == S_OK && fetched == 1) {
        IOvMember* member = nullptr;
        status = item.vt == VT_DISPATCH ? item.pdispVal->QueryInterface(IID_PPV_ARGS(&member))
                                        : E_UNEXPECTED;
        if (SUCCEEDED(status)) {
            members.push_back(member);
        }
        VariantClear(&item);
    }
    cursor->Release();
    return status;
}

void ReleaseAll(std::vector<IOvMember*>& members) {
    for (IOvMember* member : members) {
        member->Release();
    }
    members.clear();
}

// A set of members, equal by identity, kept in insertion order. The set operations read the
// other set through its interface only, so a proxy serves as well as the object itself.
class CHostSet final : public CHostDispatch<IOvSet> {
public:
    HRESULT STDMETHODCALLTYPE get_Type(BSTR* text) override {
        NoteCall();
        *text = SysAllocString(L"HostSet");
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
        NoteCall();
        *count = static_cast<LONG>(members.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsEmpty(VARIANT_BOOL* empty) override {
        NoteCall();
        *empty = members.empty() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** cursor) override {
        NoteCall();
        *cursor = new CHostEnumerator(members, 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Empty() override {
        NoteCall();
        ReleaseAll(members);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Add(IOvMember* member) override {
        NoteCall();
        if (member == nullptr) {
            return E_POINTER;
        }
        if (Find(member) != members.end()) {
            return S_FALSE;
        }
        member->AddRef();
        members.push_back(member);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Remove(IOvMember* member) override {
        NoteCall();
        if (member == nullptr) {
            return E_POINTER;
        }
        const auto found = Find(member);
        if (found == members.end()) {
            return S_FALSE;
        }
        (*found)->Release();
        members.erase(found);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Has(IOvMember* member, VARIANT_BOOL* has) override {
        NoteCall();
        *has = member != nullptr && Find(member) != members.end() ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Copy(IOvSet* other) override {
        return ForEachOf(
            other, [this] { return Empty(); },
            [this](IOvMember* member, bool) { return Add(member); });
    }
    HRESULT STDMETHODCALLTYPE Union(IOvSet* other) override {
        return ForEachOf(other, nullptr, [this](IOvMember* member, bool) { return Add(member); });
    }
    HRESULT STDMETHODCALLTYPE Intersection(IOvSet* other) override {
        return KeepWhere(other, true);
    }
    HRESULT STDMETHODCALLTYPE Difference(IOvSet* other) override { return KeepWhere(other, false); }
    HRESULT STDMETHODCALLTYPE Xor(IOvSet* other) override {
        return ForEachOf(other, nullptr, [this](IOvMember* member, bool here) {
            return here ? Remove(member) : Add(member);
        });
    }

private:
    ~CHostSet() override { ReleaseAll(members); }

    std::vector<IOvMember*>::iterator Find(IOvMember* member) {
        for (auto i = members.begin(); i != members.end(); ++i) {
            if (SameObject(*i, member)) {
                return i;
            }
        }
        return members.end();
    }

    // Runs `first` once, then `action` on each member of `other` with whether this set has it.
    HRESULT ForEachOf(IOvSet* other, const std::function<HRESULT()>& first,
                      const std::function<HRESULT(IOvMember*, bool)>& action) {
        NoteCall();
        if (other == nullptr) {
            return E_POINTER;
        }
        std::vector<IOvMember*> theirs;
        HRESULT status = MembersOf(other, theirs);
        if (SUCCEEDED(status) && first) {
            status = first();
        }
        for (IOvMember* member : theirs) {
            if (SUCCEEDED(status)) {
                status = action(member, Find(member) != members.end());
            }
        }
        ReleaseAll(theirs);
        return FAILED(status) ? status : S_OK;
    }

    // Keeps the members that `other` has (`kept` true) or has not (`kept` false).
    HRESULT KeepWhere(IOvSet* other, bool kept) {
        NoteCall();
        if (other == nullptr) {
            return E_POINTER;
        }
        std::vector<IOvMember*> remaining;
        for (IOvMember* member : members) {
            VARIANT_BOOL has = VARIANT_FALSE;
            const HRESULT status = other->Has(member, &has);
            if (FAILED(status)) {
                ReleaseAll(remaining);
                return status;
            }
            if ((has == VARIANT_TRUE) == kept) {
                member->AddRef();
                remaining.push_back(member);
            }
        }
        ReleaseAll(members);
        members = std::move(remaining);
        return S_OK;
    }

    std::vector<IOvMember*> members;
};

// The text of a BSTR, which the caller frees.
std::wstring TakeText(BSTR text) {
    std::wstring result = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"";
    SysFreeString(text);
    return result;
}

// The types of the members of `set`, in enumeration order, each read through the member.
std::vector<std::wstring> MemberTypes(IOvSet* set) {
    std::vector<IOvMember*> members;
    EXPECT_EQ(MembersOf(set, members), S_OK);
    std::vector<std::wstring> types;
    for (IOvMember* member : members) {
        BSTR text = nullptr;
        EXPECT_EQ(member->get_Type(&text), S_OK);
        types.push_back(TakeText(text));
    }
    ReleaseAll(members);
    return types;
}

// The built module loaded and registered with its own entry point; unregistered and unloaded
// when destroyed.
class CRegisteredModule {
public:
    CRegisteredModule() : module(LoadLibraryW(kModule.wstring().c_str())) {
        status = module != nullptr ? EntryPoint("DllRegisterServer")() : E_FAIL;
    }
    ~CRegisteredModule() {
        if (module != nullptr) {
            EntryPoint("DllUnregisterServer")();
            FreeLibrary(module);
        }
    }
    CRegisteredModule(const CRegisteredModule&) = delete;
    CRegisteredModule& operator=(const CRegisteredModule&) = delete;

    HRESULT status = E_FAIL;

private:
    using Entry = HRESULT(STDAPICALLTYPE*)();
    Entry EntryPoint(const char* name) const {
        // Through an untyped pointer, as the exported address carries no prototype.
        return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    HMODULE module;
};

// COM initialised on the calling thread for the test's lifetime.
class CApartment {
public:
    explicit CApartment(DWORD model) : status(CoInitializeEx(nullptr, model)) {}
    ~CApartment() {
        if (SUCCEEDED(status)) {
            CoUninitialize();
        }
    }
    CApartment(const CApartment&) = delete;
    CApartment& operator=(const CApartment&) = delete;
    HRESULT status;
};

// A thread in the multithreaded apartment that makes the host's set of a circle and a
// rectangle and marshals it for another apartment; the apartment lives until this object is
// destroyed, so that the other apartment's proxies stay connected.
class CServerApartment {
public:
    CServerApartment()
        : ready(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          done(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread([this] { Run(); }) {
        WaitForSingleObject(ready, INFINITE);
    }
    ~CServerApartment() {
        SetEvent(done);
        thread.join();
        CloseHandle(ready);
        CloseHandle(done);
    }
    CServerApartment(const CServerApartment&) = delete;
    CServerApartment& operator=(const CServerApartment&) = delete;

    HRESULT status = E_FAIL;
    /// The marshaled set, which the other apartment unmarshals and releases.
    IStream* marshaled = nullptr;

private:
    void Run() {
        {
            CApartment apartment(COINIT_MULTITHREADED);
            CHostSet* set = new CHostSet;
            IOvMember* circle = new CHostMember(L"circle");
            IOvMember* rectangle = new CHostMember(L"rectangle");
            set->Add(circle);
            set->Add(rectangle);
            circle->Release();
            rectangle->Release();
            status = FAILED(apartment.status)
                         ? apartment.status
                         : CoMarshalInterThreadInterfaceInStream(__uuidof(IOvSet), set, &marshaled);
            set->Release();
            SetEvent(ready);
            WaitForSingleObject(done, INFINITE);
        }
    }

    HANDLE ready;
    HANDLE done;
    std::thread thread;
};

TEST(SystemMarshalingTest, InterfaceIdentifiersAreTheTypeLibrarys) {
    EXPECT_EQ(__uuidof(IOvSet), kIOvSetId);
    EXPECT_EQ(__uuidof(IOvMember), kIOvMemberId);
}

// A set made in the multithreaded apartment is called from a single-threaded apartment
// through its proxy: every property and method, members passed in both directions, a set of
// the caller's passed as the other set, and the members read through `_NewEnum`. Each step's
// members are read back in order.
TEST(SystemMarshalingTest, HostSetAnswersEveryMemberThroughItsProxy) {
    CRegisteredModule registration;
    ASSERT_EQ(registration.status, S_OK);
    CServerApartment server;
    ASSERT_EQ(server.status, S_OK);
    CApartment apartment(COINIT_APARTMENTTHREADED);
    ASSERT_EQ(apartment.status, S_OK);
    IOvSet* set = nullptr;
    ASSERT_EQ(CoGetInterfaceAndReleaseStream(server.marshaled, __uuidof(IOvSet),
                                             reinterpret_cast<void**>(&set)),
              S_OK);

    BSTR type = nullptr;
    lastCallThread = GetCurrentThreadId();
    EXPECT_EQ(set->get_Type(&type), S_OK);
    EXPECT_EQ(TakeText(type), L"HostSet");
    EXPECT_NE(lastCallThread.load(), GetCurrentThreadId()) << "the call ran in the caller";
    LONG count = -1;
    EXPECT_EQ(set->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    VARIANT_BOOL empty = VARIANT_TRUE;
    EXPECT_EQ(set->get_IsEmpty(&empty), S_OK);
    EXPECT_EQ(empty, VARIANT_FALSE);

    // The server's own members, as proxies, and a member and a set of the caller's.
    std::vector<IOvMember*> serverMembers;
    EXPECT_EQ(MembersOf(set, serverMembers), S_OK);
    IOvMember* polygon = new CHostMember(L"polygon");
    CHostSet* other = new CHostSet;
    if (serverMembers.size() == 2) {
        other->Add(serverMembers[1]);
    }
    other->Add(polygon);

    using Types = std::vector<std::wstring>;
    const struct {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT status;
        Types types;
    } steps[] = {
        {"nothing yet", [] { return S_OK; }, S_OK, {L"circle", L"rectangle"}},
        {"Add a member of the caller's",
         [&] { return set->Add(polygon); },
         S_OK,
         {L"circle", L"rectangle", L"polygon"}},
        {"Add it again",
         [&] { return set->Add(polygon); },
         S_FALSE,
         {L"circle", L"rectangle", L"polygon"}},
        {"Remove it", [&] { return set->Remove(polygon); }, S_OK, {L"circle", L"rectangle"}},
        {"Remove what is not there",
         [&] { return set->Remove(polygon); },
         S_FALSE,
         {L"circle", L"rectangle"}},
        {"Add no member", [&] { return set->Add(nullptr); }, E_POINTER, {L"circle", L"rectangle"}},
        {"Union with the caller's set",
         [&] { return set->Union(other); },
         S_OK,
         {L"circle", L"rectangle", L"polygon"}},
        {"Intersection",
         [&] { return set->Intersection(other); },
         S_OK,
         {L"rectangle", L"polygon"}},
        {"Xor with the same members", [&] { return set->Xor(other); }, S_OK, {}},
        {"Copy", [&] { return set->Copy(other); }, S_OK, {L"rectangle", L"polygon"}},
        {"Difference", [&] { return set->Difference(other); }, S_OK, {}},
        {"Copy again", [&] { return set->Copy(other); }, S_OK, {L"rectangle", L"polygon"}},
        {"Empty", [&] { return set->Empty(); }, S_OK, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.call(), step.status);
        EXPECT_EQ(MemberTypes(set), step.types);
        EXPECT_EQ(set->get_Count(&count), S_OK);
        EXPECT_EQ(count, static_cast<LONG>(step.types.size()));
        EXPECT_EQ(set->get_IsEmpty(&empty), S_OK);
        EXPECT_EQ(empty, step.types.empty() ? VARIANT_TRUE : VARIANT_FALSE);
        VARIANT_BOOL has = VARIANT_TRUE;
        EXPECT_EQ(set->Has(polygon, &has), S_OK);
        const bool expected =
            std::find(step.types.begin(), step.types.end(), L"polygon") != step.types.end();
        EXPECT_EQ(has, expected ? VARIANT_TRUE : VARIANT_FALSE);
    }

    ReleaseAll(serverMembers);
    polygon->Release();
    other->Release();
    set->Release();
}

} // namespace
} // namespace zeph::detail
