/*
 * Appends written bytes to a growing buffer in memory and reads them back as UTF-16 text, two
 * bytes to a code unit, low byte first.
 */
#include <ZephSelection/platform/MemoryStream.h>

#include <new>

namespace zeph {

HRESULT ZEPH_COM_CALL CMemoryStream::Write(const void* data, ULONG size, ULONG* written) {
    // Zeroed before any check, so a failing return reports nothing written.
    if (written != nullptr) {
        *written = 0;
    }
    if (size == 0) {
        return S_OK;
    }
    if (data == nullptr) {
        return E_POINTER;
    }
    const auto* first = static_cast<const unsigned char*>(data);
    try {
        bytes.insert(bytes.end(), first, first + size);
    } catch (const std::bad_alloc&) {
        // A stream reports a full medium through its status, as any stream does.
        return E_OUTOFMEMORY;
    }
    if (written != nullptr) {
        *written = size;
    }
    return S_OK;
}

std::u16string CMemoryStream::Text() const {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // Testing i + 1 drops an odd last byte and cannot wrap when empty: 5 bytes give 2 units.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return text;
}

} // namespace zeph
