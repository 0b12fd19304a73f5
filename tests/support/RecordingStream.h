#pragma once

#include <ZephSelection/platform/WriteOnlyStream.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace zeph::test {

/// How the recording stream answers one write.
enum class WriteBehaviour {
    Accept,        ///< takes every byte, reports them all, returns S_OK
    Refuse,        ///< takes nothing, reports 0, returns E_FAIL
    TakePart,      ///< takes the first `partBytes` bytes, reports them, returns S_OK
    ReportNothing, ///< takes every byte, returns S_OK, never touches the reported count
    FailWhole,     ///< takes every byte, reports them all, returns E_FAIL
};

/// A stream that records every write as a separate piece and can be told, write by write,
/// to refuse it, to take only part of it or to report nothing written.
class CRecordingStream : public CWriteOnlyStream {
public:
    /// Records the bytes the behaviour of this write lets through.
    HRESULT ZEPH_COM_CALL Write(const void* data, ULONG size, ULONG* written) override;

    /// Makes write number `index` (0-based, counting every call) behave as `behaviour`;
    /// `partBytes` is what `TakePart` takes.
    void SetBehaviour(std::size_t index, WriteBehaviour behaviour, ULONG partBytes = 0);

    /// Makes every write without a behaviour of its own behave as `behaviour`.
    void SetDefaultBehaviour(WriteBehaviour behaviour, ULONG partBytes = 0);

    /// Number of `Write` calls so far, refused ones included.
    std::size_t WriteCount() const noexcept { return sizes.size(); }

    /// The byte count asked for by write `index`.
    ULONG RequestedSize(std::size_t index) const { return sizes.at(index); }

    /// The bytes write `index` took.
    const std::vector<unsigned char>& Piece(std::size_t index) const { return pieces.at(index); }

    /// The bytes write `index` took, read as little-endian UTF-16.
    std::u16string PieceText(std::size_t index) const;

    /// Every piece taken, in order, each read as little-endian UTF-16.
    std::vector<std::u16string> PieceTexts() const;

    /// All pieces taken, concatenated and read as little-endian UTF-16.
    std::u16string Text() const;

    /// All bytes taken, concatenated.
    std::vector<unsigned char> Bytes() const;

private:
    struct Rule {
        WriteBehaviour behaviour = WriteBehaviour::Accept;
        ULONG partBytes = 0;
    };

    Rule defaultRule;
    std::map<std::size_t, Rule> rules;
    std::vector<std::vector<unsigned char>> pieces;
    std::vector<ULONG> sizes;
};

/// Reads `bytes` as little-endian UTF-16; a trailing odd byte is ignored.
std::u16string DecodeUtf16(const std::vector<unsigned char>& bytes);

/// Converts an ASCII or UTF-8-free narrow text to UTF-16 code units one byte per unit;
/// convenient for building test documents and messages.
std::u16string Widen(const std::string& text);

/// Converts UTF-16 code units below 0x80 to a narrow string (others become '?'), for
/// readable assertion messages.
std::string Narrow(const std::u16string& text);

} // namespace zeph::test
