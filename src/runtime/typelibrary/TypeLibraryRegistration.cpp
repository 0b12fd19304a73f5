/*
 * Records type libraries in a registry tree and finds them again by GUID, version and locale.
 * Registration and removal run as callbacks inside the store's `Update` and build their key paths
 * with the same helpers, so removal addresses the keys that registration wrote. A lookup works on
 * a tree filled by `Read`: it picks the best minor version, then tries locale and system kind
 * subkeys in order of preference and loads the file named by the first one present. The overload
 * at the end only supplies the store in the default folder.
 */
#include "runtime/typelibrary/TypeLibraryRegistration.h"

#include "platform/Characters.h"

#include <optional>
#include <string_view>

namespace zeph {

namespace detail {

namespace {

// The class of the standard marshaler for automation-compatible interfaces.
constexpr GUID kAutomationMarshalerId = {
    0x00020424, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Digits come out lowest first, so each goes in at the front: 0x409 grows as "9", "09", "409".
// There is no padding, and the `do` loop runs once even for zero, so the neutral locale gets the
// key name "0" and not an empty one.
std::u16string Hex(std::uint32_t value) {
    std::u16string text;
    do {
        text.insert(text.begin(), static_cast<char16_t>(kLowerHexDigits[value & 0xFu]));
        value >>= 4;
    } while (value != 0);
    return text;
}

// Built like `Hex`, with "0" for zero. Only the FLAGS value is decimal; numbers in key names and
// in the "Version" value are hexadecimal.
std::u16string Decimal(std::uint32_t value) {
    std::u16string text;
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return text;
}

// Both parts are hexadecimal, so version 10.0 reads "a.0". `LoadRegisteredTypeLibrary` has to
// parse the names back in the same base.
std::u16string VersionText(std::uint16_t majorVersion, std::uint16_t minorVersion) {
    return Hex(majorVersion) + u'.' + Hex(minorVersion);
}

std::u16string_view SystemKindName(SystemKind kind) noexcept {
    switch (kind) {
    case SystemWin16:
        return u"win16";
    case SystemWin32:
        return u"win32";
    case SystemMac:
        return u"mac";
    case SystemWin64:
        return u"win64";
    }
    // Reached only by a value that matches no enumerator, such as one cast from a number read
    // elsewhere.
    return u"win32";
}

// Reads a hexadecimal number of one to `digits` digits, the whole of `text`.
std::optional<std::uint32_t> ParseHex(std::u16string_view text, std::size_t digits) noexcept {
    // The length limit also guards the arithmetic: with at most 8 digits the value cannot overflow
    // 32 bits, and with 4 it fits in 16.
    if (text.empty() || text.size() > digits) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char16_t unit : text) {
        const int digit = HexDigitValue(unit);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// The flag has to go with the kind: a dispatch type needs the dual flag and a plain interface the
// automation flag. A dispatch-only type therefore gets no interface key.
bool RegistersInterface(const CTypeDescription& type) noexcept {
    return (type.kind == TypeKindDispatch && (type.flags & TypeFlagDual) != 0) ||
           (type.kind == TypeKindInterface && (type.flags & TypeFlagOleAutomation) != 0);
}

// Locales subkeys of a version key are hexadecimal numbers; its other subkeys are named.
bool HasLocaleSubkeys(const CRegistryTree& tree, const std::u16string& versionKey) {
    // "FLAGS" and "HELPDIR" are short enough to pass the length test but contain letters that are
    // not hexadecimal digits, so they never count as locales. A new named subkey must keep that
    // property, or the version would seem to be in use for ever.
    for (const std::u16string& name : tree.SubkeyNames(versionKey)) {
        if (ParseHex(name, 8).has_value()) {
            return true;
        }
    }
    return false;
}

// The key that holds the path of the library file for `locale` and `kind`.
std::u16string LibraryPathKey(std::u16string_view versionKey, std::uint32_t locale,
                              SystemKind kind) {
    // For locale 0x409 and `SystemWin64` this is the version key followed by "409" and "win64".
    return RegistryKeyPath({versionKey, Hex(locale), SystemKindName(kind)});
}

} // namespace

std::u16string TypeLibraryVersionKey(const GUID& guid, std::uint16_t majorVersion,
                                     std::uint16_t minorVersion) {
    return RegistryKeyPath({u"TypeLib", GuidText(guid), VersionText(majorVersion, minorVersion)});
}

std::u16string InterfaceKey(const GUID& interfaceId) {
    return RegistryKeyPath({u"Interface", GuidText(interfaceId)});
}

HRESULT RegisterTypeLibrary(const CRegistryStore& store, const CTypeLibrary& library,
                            const char16_t* path, const char16_t* helpDirectory) {
    if (path == nullptr) {
        return E_POINTER;
    }
    if (*path == u'\0') {
        return E_INVALIDARG;
    }
    const std::u16string versionKey =
        TypeLibraryVersionKey(library.guid, library.majorVersion, library.minorVersion);
    const std::u16string libraryId = GuidText(library.guid);
    const std::u16string version = VersionText(library.majorVersion, library.minorVersion);
    const std::u16string marshaler = GuidText(kAutomationMarshalerId);
    return store.Update([&](CRegistryTree& tree) {
        // Every key below is made from numbers and identifiers formatted here, so the
        // library's strings can only ever be data.
        tree.SetValue(versionKey, u"", library.name);
        tree.SetValue(RegistryKeyPath({versionKey, u"FLAGS"}), u"", Decimal(library.flags));
        // Null skips the write and deletes nothing, so a help folder already stored for this
        // version stays as it is.
        if (helpDirectory != nullptr) {
            tree.SetValue(RegistryKeyPath({versionKey, u"HELPDIR"}), u"", helpDirectory);
        }
        // The path has a key of its own per locale and system kind, so several files can share one
        // version key. The name and flags above are shared and come from whichever registration
        // ran last.
        tree.SetValue(LibraryPathKey(versionKey, library.locale, library.systemKind), u"", path);
        for (const CTypeDescription& type : library.types) {
            if (!RegistersInterface(type)) {
                continue;
            }
            // The key depends on the interface identifier alone. A second library or version that
            // describes the same interface takes the key over, which is why the owner and its
            // version are stored with it.
            const std::u16string key = InterfaceKey(type.guid);
            tree.SetValue(key, u"", type.name);
            const std::u16string owner = RegistryKeyPath({key, u"TypeLib"});
            tree.SetValue(RegistryKeyPath({key, u"ProxyStubClsid"}), u"", marshaler);
            tree.SetValue(RegistryKeyPath({key, u"ProxyStubClsid32"}), u"", marshaler);
            tree.SetValue(owner, u"", libraryId);
            tree.SetValue(owner, u"Version", version);
        }
        return S_OK;
    });
}

HRESULT UnregisterTypeLibrary(const CRegistryStore& store, const GUID& guid,
                              std::uint16_t majorVersion, std::uint16_t minorVersion,
                              std::uint32_t locale, SystemKind systemKind) {
    const std::u16string versionKey = TypeLibraryVersionKey(guid, majorVersion, minorVersion);
    const std::u16string pathKey = LibraryPathKey(versionKey, locale, systemKind);
    const std::u16string libraryId = GuidText(guid);
    const std::u16string version = VersionText(majorVersion, minorVersion);
    return store.Update([&](CRegistryTree& tree) {
        // Deleting the path key doubles as the test that this registration exists. It comes first,
        // so the failure is returned before anything in the tree has changed.
        if (tree.DeleteKey(pathKey) == 0) {
            return TYPE_E_REGISTRYACCESS;
        }
        // This has to follow the deletion above, or the registration being removed would count as
        // a remaining one.
        if (HasLocaleSubkeys(tree, versionKey)) {
            return S_OK; // the version stays registered for another locale or system
        }
        tree.DeleteKey(versionKey);
        for (const std::u16string& name : tree.SubkeyNames(u"Interface")) {
            const std::u16string key = RegistryKeyPath({u"Interface", name});
            const std::u16string ownerKey = RegistryKeyPath({key, u"TypeLib"});
            const std::optional<std::u16string> owner = tree.FindValue(ownerKey, u"");
            const std::optional<std::u16string> ownerVersion = tree.FindValue(ownerKey, u"Version");
            // Both parts must match: when version 1.0 is removed, an interface key that has since
            // passed to version 1.1, or to another library, stays. A key with no owner or version
            // value is left alone too.
            if (owner.has_value() && ownerVersion.has_value() &&
                EqualIgnoringRegistryCase(*owner, libraryId) &&
                EqualIgnoringRegistryCase(*ownerVersion, version)) {
                tree.DeleteKey(key);
            }
        }
        return S_OK;
    });
}

HRESULT LoadRegisteredTypeLibrary(const CRegistryStore& store, const GUID& guid,
                                  std::uint16_t majorVersion, std::uint16_t minorVersion,
                                  std::uint32_t locale, CTypeLibrary& library) {
    CRegistryTree tree;
    const HRESULT status = store.Read(tree);
    if (FAILED(status)) {
        return status;
    }
    const std::u16string libraryKey = RegistryKeyPath({u"TypeLib", GuidText(guid)});
    std::optional<std::uint32_t> bestMinor;
    for (const std::u16string& name : tree.SubkeyNames(libraryKey)) {
        const std::size_t dot = name.find(u'.');
        if (dot == std::u16string::npos) {
            continue;
        }
        // Four digits at most keep both numbers within 16 bits, so the later cast of the best
        // minor version loses nothing. A second dot ends up in the minor part and makes it fail to
        // parse.
        const auto major = ParseHex(std::u16string_view(name).substr(0, dot), 4);
        const auto minor = ParseHex(std::u16string_view(name).substr(dot + 1), 4);
        // The major version must be equal and the highest minor version not below the requested
        // one wins: asked for 1.2, with 1.1, 1.3 and 1.a present, the result is 1.a. An empty
        // `major` compares unequal to a number, so names that do not parse drop out here.
        if (major == majorVersion && minor.has_value() && *minor >= minorVersion &&
            (!bestMinor.has_value() || *minor > *bestMinor)) {
            bestMinor = minor;
        }
    }
    if (!bestMinor.has_value()) {
        return TYPE_E_LIBNOTREGISTERED;
    }
    const std::u16string versionKey =
        TypeLibraryVersionKey(guid, majorVersion, static_cast<std::uint16_t>(*bestMinor));
    // The locale asked for, then its primary language, then the neutral locale.
    const std::uint32_t locales[] = {locale, locale & 0x3FFu, 0};
    // The kind that fits the process's pointer size is tried first. Both kinds are tried before
    // the next locale, so for 0x409 the order is 409 with either kind, then 9, then 0.
    constexpr SystemKind kSystems[] = {sizeof(void*) == 8 ? SystemWin64 : SystemWin32,
                                       sizeof(void*) == 8 ? SystemWin32 : SystemWin64};
    for (const std::uint32_t candidate : locales) {
        for (const SystemKind system : kSystems) {
            const std::optional<std::u16string> path =
                tree.FindValue(LibraryPathKey(versionKey, candidate, system), u"");
            if (!path.has_value()) {
                continue;
            }
            CTypeLibrary loaded;
            // The first path present decides. If its file does not load, that failure is returned
            // and no further locale or kind is tried.
            const HRESULT loadStatus = LoadTypeLibrary(path->c_str(), loaded);
            if (FAILED(loadStatus)) {
                return loadStatus;
            }
            // The file at the path may have been replaced by another library since it was
            // registered, so its own GUID is compared.
            if (loaded.guid != guid) {
                return TYPE_E_LIBNOTREGISTERED;
            }
            // The only write to `library`, so on every failure the caller's object is untouched.
            library = std::move(loaded);
            return S_OK;
        }
    }
    return TYPE_E_LIBNOTREGISTERED;
}

} // namespace detail

HRESULT LoadRegisteredTypeLibrary(const GUID& guid, std::uint16_t majorVersion,
                                  std::uint16_t minorVersion, std::uint32_t locale,
                                  CTypeLibrary& library) {
    std::string folder;
    const HRESULT status = detail::CRegistryStore::DefaultFolder(folder);
    if (FAILED(status)) {
        return status;
    }
    // The temporary store lives until the call has returned, which is as long as the callee's
    // reference to it is used.
    return detail::LoadRegisteredTypeLibrary(detail::CRegistryStore(std::move(folder)), guid,
                                             majorVersion, minorVersion, locale, library);
}

} // namespace zeph
