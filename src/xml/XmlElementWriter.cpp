#include "xml/XmlElementWriter.h"

#include "platform/InvalidArgument.h"

#include <bit>
#include <limits>

namespace zeph::detail {

// Code units go to the stream as they stand in memory, which is the little-endian UTF-16 that
// documents are made of only on a little-endian machine.
static_assert(std::endian::native == std::endian::little,
              "selection documents are little-endian UTF-16 written in memory order");

bool WriteText(IStream* stream, const char16_t* units, std::size_t count) {
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        detail::ThrowInvalidArgument("written text longer than 2^31 - 1 code units");
    }
    if (units == nullptr && count != 0) {
        detail::ThrowInvalidArgument("null written text");
    }
    if (stream == nullptr) {
        return false;
    }
    const ULONG bytes = static_cast<ULONG>(count * 2);
    ULONG reported = 0;
    static const char16_t nothing = 0;
    const void* data = count == 0 ? &nothing : units;
    // The write is judged by the byte count the stream reports, not by its status.
    static_cast<void>(stream->Write(data, bytes, &reported));
    return reported == bytes;
}

CXmlElementWriter::CXmlElementWriter(IStream* target, const char16_t* name,
                                     const char16_t* attributes)
    : stream(target), endTag(u"</%s>", name) {
    if (attributes != nullptr && attributes[0] != 0) {
        opened = WriteText(target, CFormatter(u"<%s %s>", name, attributes));
    } else {
        opened = WriteText(target, CFormatter(u"<%s>", name));
    }
}

CXmlElementWriter::~CXmlElementWriter() {
    // The outcome is the caller's to ask for through Close; an element left by an early
    // return or an exception is closed all the same.
    static_cast<void>(Close());
}

bool CXmlElementWriter::Close() {
    if (closed) {
        return false;
    }
    closed = true;
    // The end tag was formatted with the start tag; its length was checked then, so writing
    // it cannot raise.
    return WriteText(stream, endTag) && opened;
}

} // namespace zeph::detail
