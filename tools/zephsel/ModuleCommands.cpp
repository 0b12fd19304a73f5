/*
 * Carries out two commands on a module file: calling its registration or unregistration entry
 * point, and listing the type library read from it. Both take an optional path, fall back on the
 * module that ships with the tool, throw a document error on failure and return the success code
 * only after printing their result to standard output. The helpers turn flags, kinds and numbers
 * into the pieces of text that RunTypelib joins into its listing.
 */
#include "Commands.h"

#include "ModuleLibrary.h"
#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/platform/Utf8.h>
#include <ZephSelection/runtime/Guid.h>
#include <ZephSelection/runtime/TypeLibrary.h>

#include <cstdio>
#include <iostream>

namespace zephsel {

namespace {

// `digits` is the least number of hex digits, filled with zeros on the left: 0x409 with 4 gives
// "0x0409". A longer value keeps all its digits, and the buffer has room for the eight a 32-bit
// value can need.
std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

std::string SystemName(zeph::SystemKind kind) {
    switch (kind) {
    case zeph::SystemWin16:
        return "win16";
    case zeph::SystemWin32:
        return "win32";
    case zeph::SystemMac:
        return "mac";
    case zeph::SystemWin64:
        return "win64";
    }
    // A kind without a case above is shown by its number, so its library can still be listed.
    return "system " + std::to_string(static_cast<unsigned>(kind));
}

std::string TypeAttributes(const zeph::CTypeDescription& type) {
    std::string text = "uuid " + zeph::Utf8FromUtf16(zeph::GuidText(type.guid));
    if (type.flags & zeph::TypeFlagDual) {
        text += ", dual";
    }
    if (type.flags & zeph::TypeFlagOleAutomation) {
        text += ", oleautomation";
    }
    if (type.flags & zeph::TypeFlagDispatchable) {
        text += ", dispatchable";
    }
    return text;
}

// The id is always present and comes first; the rest is added only where it applies, so a plain
// function with id 3, no flags and no help context gives just "id(3)".
std::string MemberAttributes(const zeph::CFunctionDescription& function) {
    std::string text = "id(" + std::to_string(function.memberId) + ")";
    switch (function.invokeKind) {
    case zeph::InvokePropertyGet:
        text += ", propget";
        break;
    case zeph::InvokePropertyPut:
        text += ", propput";
        break;
    case zeph::InvokePropertyPutRef:
        text += ", propputref";
        break;
    case zeph::InvokeFunction:
        break;
    }
    if (function.flags & zeph::FunctionFlagRestricted) {
        text += ", restricted";
    }
    if (function.flags & zeph::FunctionFlagHidden) {
        text += ", hidden";
    }
    if (function.helpContext != 0) {
        text += ", helpcontext(" + std::to_string(function.helpContext) + ")";
    }
    return text;
}

std::string ParameterText(const zeph::CTypeLibrary& library,
                          const zeph::CParameterDescription& parameter) {
    std::string flags;
    // The separator depends on whether anything was added before, so in and out together give "in,
    // out" with no comma at either end.
    const auto add = [&flags](const char* flag) {
        flags += (flags.empty() ? "" : ", ") + std::string(flag);
    };
    if (parameter.flags & zeph::ParameterFlagIn) {
        add("in");
    }
    if (parameter.flags & zeph::ParameterFlagOut) {
        add("out");
    }
    if (parameter.flags & zeph::ParameterFlagRetval) {
        add("retval");
    }
    // With no flag set the brackets are dropped instead of standing empty.
    return (flags.empty() ? "" : "[" + flags + "] ") +
           zeph::Utf8FromUtf16(library.ParameterTypeText(parameter)) + " " +
           zeph::Utf8FromUtf16(parameter.name);
}

} // namespace

int RunRegister(const std::optional<std::string>& module, bool unregister) {
    using namespace zeph; // the statuses are the system's macros on Windows
    // Only a name the user gave goes through ModuleFilePath; the default path is built from the
    // tool's own folder, so it is never a bare file name the loader would search for.
    const std::string path = module ? ModuleFilePath(*module) : DefaultModulePath();
    const CModuleLibrary library(path);
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const zeph::HRESULT status = library.CallEntryPoint(entry);
    if (FAILED(status)) {
        // Asked for right after the failed call, on the same thread and with the module still
        // loaded, because the module answers for its last registration on this thread.
        const std::string failure = library.RegistryStoreFailure();
        // The status the entry point gives when there is no registration to remove; a store
        // that failed says so in its own words instead.
        if (unregister && status == TYPE_E_REGISTRYACCESS && failure.empty()) {
            throw DocumentError(std::string(entry) + " of '" + path +
                                "': nothing was registered, so there is nothing to unregister (" +
                                StatusText(status) + ")");
        }
        throw DocumentError(std::string(entry) + " of '" + path + "' failed: " +
                            StatusText(status) + (failure.empty() ? "" : "; " + failure));
    }
    // A status that is not a failure need not be plain success, so its text is printed too.
    std::cout << entry << " of '" << path << "': " << StatusText(status) << "\n";
    return kExitSuccess;
}

int RunTypelib(const std::optional<std::string>& file) {
    using namespace zeph; // the statuses are the system's macros on Windows
    const std::string path = file ? *file : DefaultModulePath();
    zeph::CTypeLibrary library;
    const zeph::HRESULT status = zeph::LoadTypeLibrary(Utf16(path).c_str(), library);
    if (FAILED(status)) {
        throw DocumentError("cannot read a type library from '" + path +
                            "': " + StatusText(status));
    }
    // The listing is gathered in `out` and printed once at the end, so an exception on the way
    // leaves no partial listing on standard output.
    std::string out = "library " + zeph::Utf8FromUtf16(library.name) + " " +
                      std::to_string(library.majorVersion) + "." +
                      std::to_string(library.minorVersion) + " " +
                      zeph::Utf8FromUtf16(zeph::GuidText(library.guid)) + ", locale " +
                      Hex(library.locale, 4) + ", " + SystemName(library.systemKind) + "\n  \"" +
                      zeph::Utf8FromUtf16(library.helpString) + "\"\n";
    for (const zeph::CTypeDescription& type : library.types) {
        // A dual interface is described by its dispatch side; it is still an interface.
        const bool dispatchOnly =
            type.kind == zeph::TypeKindDispatch && !(type.flags & zeph::TypeFlagDual);
        out += "\n" + std::string(dispatchOnly ? "dispinterface " : "interface ") +
               zeph::Utf8FromUtf16(type.name) + " : " + zeph::Utf8FromUtf16(type.baseName) +
               "\n  " + TypeAttributes(type) + "\n  \"" + zeph::Utf8FromUtf16(type.docString) +
               "\", " + std::to_string(type.functions.size()) +
               (type.functions.size() == 1 ? " member\n" : " members\n");
        for (const zeph::CFunctionDescription& function : type.functions) {
            std::string parameters;
            for (const zeph::CParameterDescription& parameter : function.parameters) {
                parameters += (parameters.empty() ? "" : ", ") + ParameterText(library, parameter);
            }
            out += "  slot " + std::to_string(function.vtableSlot) + "  [" +
                   MemberAttributes(function) + "] " + zeph::Utf8FromUtf16(function.name) + "(" +
                   parameters + ")\n      \"" + zeph::Utf8FromUtf16(function.helpString) + "\"\n";
        }
    }
    std::cout << out;
    return kExitSuccess;
}

} // namespace zephsel
