#pragma once

// `CMemoryStream`, a stream that collects what is written in a growable byte buffer.

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/WriteOnlyStream.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zeph {

/// A stream that appends everything written to a growable byte buffer in memory.
class ZEPH_EXPORT CMemoryStream : public CWriteOnlyStream {
public:
    CMemoryStream() = default;

    /// Appends `size` bytes from `data` and reports all of them written. Returns E_POINTER
    /// when `data` is null and `size` is not zero, E_OUTOFMEMORY (with nothing written) when
    /// the buffer cannot grow.
    [[nodiscard]] HRESULT ZEPH_COM_CALL Write(const void* data, ULONG size,
                                              ULONG* written) override;

    /// The bytes written so far, in order.
    const std::vector<unsigned char>& Bytes() const noexcept { return bytes; }

    /// The bytes written so far read as little-endian UTF-16; a trailing odd byte is ignored.
    std::u16string Text() const;

    /// Discards everything written.
    void Clear() noexcept { bytes.clear(); }

private:
    std::vector<unsigned char> bytes;
};

} // namespace zeph
