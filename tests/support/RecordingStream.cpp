/*
 * Answers each write by a rule looked up under the write's number, and keeps the size asked for
 * and the bytes taken in two lists that grow by one entry a call. The text and byte views are
 * rebuilt from the recorded pieces whenever they are asked for, so a test can look between writes.
 * The free functions at the end convert between bytes, UTF-16 and narrow text.
 */
#include "support/RecordingStream.h"

#include <algorithm>

namespace zeph::test {

HRESULT ZEPH_COM_CALL CRecordingStream::Write(const void* data, ULONG size, ULONG* written) {
    // The number of sizes recorded so far is this write's 0-based index, so the rule must be
    // looked up before the size is pushed.
    const std::size_t index = sizes.size();
    const auto found = rules.find(index);
    const Rule rule = found != rules.end() ? found->second : defaultRule;
    sizes.push_back(size);

    const auto* first = static_cast<const unsigned char*>(data);
    ULONG taken = size;
    HRESULT status = S_OK;
    switch (rule.behaviour) {
    case WriteBehaviour::Accept:
    case WriteBehaviour::ReportNothing:
        break;
    case WriteBehaviour::Refuse:
        taken = 0;
        status = E_FAIL;
        break;
    case WriteBehaviour::FailWhole:
        status = E_FAIL;
        break;
    case WriteBehaviour::TakePart:
        taken = std::min(size, rule.partBytes);
        break;
    }
    // A refused write still adds an empty piece, which keeps piece numbers equal to write numbers.
    // For null `data` the range stays empty, since no offset may be added to a null pointer.
    pieces.emplace_back(first, first + (first != nullptr ? taken : 0));
    if (written != nullptr && rule.behaviour != WriteBehaviour::ReportNothing) {
        *written = taken;
    }
    return status;
}

void CRecordingStream::SetBehaviour(std::size_t index, WriteBehaviour behaviour, ULONG partBytes) {
    rules[index] = Rule{behaviour, partBytes};
}

void CRecordingStream::SetDefaultBehaviour(WriteBehaviour behaviour, ULONG partBytes) {
    defaultRule = Rule{behaviour, partBytes};
}

std::u16string CRecordingStream::PieceText(std::size_t index) const {
    return DecodeUtf16(pieces.at(index));
}

std::vector<std::u16string> CRecordingStream::PieceTexts() const {
    std::vector<std::u16string> texts;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        texts.push_back(PieceText(i));
    }
    return texts;
}

std::u16string CRecordingStream::Text() const {
    // Joins the bytes before decoding, so a code unit split between two writes is still read
    // whole. Pieces of 3 bytes and 1 byte give two units here, but only one through `PieceTexts`.
    return DecodeUtf16(Bytes());
}

std::vector<unsigned char> CRecordingStream::Bytes() const {
    std::vector<unsigned char> all;
    for (const auto& piece : pieces) {
        all.insert(all.end(), piece.begin(), piece.end());
    }
    return all;
}

std::u16string DecodeUtf16(const std::vector<unsigned char>& bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return text;
}

std::u16string Widen(const std::string& text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (const char c : text) {
        // The step through `unsigned char` keeps a byte such as 0xE9 at 0x00E9; a signed `char`
        // would be extended to 0xFFE9.
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

std::string Narrow(const std::u16string& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t c : text) {
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return narrow;
}

} // namespace zeph::test
