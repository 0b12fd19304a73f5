#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zephsel {

/// The text of a selection document as read from a file.
struct DocumentText {
    /// The document's UTF-16 code units, without a byte-order mark.
    std::u16string text;
    /// Code units the file held before `text`: 1 when it began with a byte-order mark, else 0.
    std::size_t leadingUnits = 0;
};

/// All bytes of the file at `path`, or of standard input when `path` is "-". Throws a
/// document error naming the file when it cannot be opened or read.
std::vector<unsigned char> ReadFileBytes(const std::string& path);

/// Writes `bytes` to the file at `path` (created or replaced), or to standard output when
/// `path` is "-". Throws a document error naming the file when it cannot be written whole,
/// after removing the file it began.
void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);

/// Decodes `bytes`, read from `path`, as UTF-16LE text: a leading byte-order mark (FF FE)
/// is passed over. Throws a document error for an odd number of bytes, a big-endian mark
/// (FE FF) or a zero code unit, which would end the document early.
DocumentText DecodeDocument(const std::vector<unsigned char>& bytes, const std::string& path);

/// The name that messages use for `path`: "standard input" for "-", else the path quoted.
std::string DisplayName(const std::string& path);

} // namespace zephsel
