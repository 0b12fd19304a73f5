#pragma once

// Loading and saving whole selection documents (a geometry set as UTF-16LE XML in a file or
// a byte buffer), with a result that names what was refused and where. For example:
//   zeph::CGeometrySet set;
//   if (!zeph::LoadSelectionDocument("selection.xml", set).Succeeded()) { /* report it */ }

#include <ZephSelection/Export.h>
#include <ZephSelection/platform/Status.h>
#include <ZephSelection/platform/Stream.h>
#include <ZephSelection/platform/WriteOptions.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace zeph {

class CGeometrySet;

/// The part of a selection document, or of its file, at which loading or saving stopped.
enum class SelectionDocumentPart {
    File,      ///< the file itself: it could not be opened, read, created or written
    Encoding,  ///< the bytes are not UTF-16LE text without zero code units
    BeforeSet, ///< before the set element: no set element, or text in front of it
    Set,       ///< inside the set element: the set reader refused it
    AfterSet,  ///< after the set element: content, or a construct without its ">", there
};

/// What loading or saving a selection document gave. On failure `reason` is one line of UTF-8
/// such as "member 2: 'q' is not a shape element"; on success it is empty.
struct CSelectionDocumentResult {
    /// S_OK, or the failure: the set reader's status inside the set (E_FAIL, E_INVALIDARG,
    /// E_UNEXPECTED, E_OUTOFMEMORY), E_INVALIDARG for bytes that are not a document's text or
    /// for content around the set element or for a set name that would not read back, E_FAIL
    /// for a file that cannot be used or a document without a set element, or the writer's
    /// status when saving.
    HRESULT status = S_OK;
    /// Where it stopped; meaningful only on failure.
    SelectionDocumentPart part = SelectionDocumentPart::Set;
    /// The code unit, counted from the start of the file or buffer (a byte-order mark counts as
    /// one), at which reading stopped: the start of the construct at fault, or the number of
    /// code units when the text ended too early. 0 when loading stopped before decoding.
    std::size_t stoppedAt = 0;
    /// The number (from 1) of the member being read, or that should have started, when
    /// reading stopped inside the set; 0 elsewhere.
    std::size_t member = 0;
    /// One line saying what is wrong; empty on success.
    std::string reason;
    /// The set element's name, as the document spells it, once it was found.
    std::u16string name;
    /// True when loading stopped because the bytes are UTF-8 (or ASCII) markup, which a
    /// document is not: it starts with the UTF-8 byte-order mark, or with '<' and a printable
    /// character byte after white space. `part` is then `Encoding`.
    bool utf8 = false;
    /// Shapes that were dropped because they equalled a shape read before them.
    std::size_t dropped = 0;
    /// After a save, the values that the number form wrote as text reading back as another
    /// double, and the largest difference; nothing for the lossless form.
    NumberChanges changes;

    /// True when `status` is a success.
    bool Succeeded() const noexcept { return SUCCEEDED(status); }
};

/// Loads the selection document in the file at `path` and adds its shapes to `set`, after the
/// members it already holds. The file holds UTF-16LE text, optionally after the byte-order mark
/// FF FE; a big-endian mark, an odd number of bytes or a zero code unit is refused. White
/// space, comments and processing instructions may stand before and after the set element,
/// whatever its name; anything else there, and a set end tag, comment or instruction cut off
/// before its ">", is refused. Shapes read before a failure stay in `set`. The file's bytes
/// are read once, straight into the text the parser walks, so loading holds one copy of the
/// document; the file is read, not mapped, so a file that another process shortens or extends
/// meanwhile is loaded as far as the read reaches (usually a document cut off, refused as
/// such), never a fault in the host.
/// The file is judged as it arrives: one whose first code unit (after the mark) is neither '<'
/// nor white space is refused without reading the rest, so an endless stream such as
/// /dev/zero ends at once. Exhausted memory raises `std::bad_alloc`; a document longer than
/// `CXmlParser::MaxLength` code units (the loader's limit, about 4 GiB) raises
/// `CStatusException(E_INVALIDARG)`, as the parser does: a regular file whose size says so
/// before anything is read, any other file once reading passes that length.
[[nodiscard]] ZEPH_EXPORT CSelectionDocumentResult
LoadSelectionDocument(const std::filesystem::path& path, CGeometrySet& set);

/// Loads a selection document from `bytes`, the whole content of a file, as the other overload
/// does. `bytes` stays the caller's and is read only; they are copied once, into text the
/// parser can walk.
[[nodiscard]] ZEPH_EXPORT CSelectionDocumentResult
LoadSelectionDocument(std::span<const unsigned char> bytes, CGeometrySet& set);

/// Loads a selection document from `text`, its code units (an optional byte-order mark U+FEFF
/// first), as the overload from bytes does. The text is read in place, without a copy, so a
/// document already in memory as UTF-16 is held once; `text` stays the caller's.
[[nodiscard]] ZEPH_EXPORT CSelectionDocumentResult LoadSelectionDocument(const std::u16string& text,
                                                                         CGeometrySet& set);

/// Saves `set` as a selection document with the set element `name` ("GeometrySet" when null)
/// to the file at `path`, created or replaced: UTF-16LE without byte-order mark, numbers in
/// the compact "%g" form. The document is written whole first, so a set the writer refuses
/// leaves the file untouched; a file that cannot be written whole (a full disk) is removed
/// rather than left cut short. A `name` that is not an XML name (NameStartChar NameChar* of
/// XML 1.0, fifth edition, without ':'), or that holds a surrogate without its partner, is
/// refused with E_INVALIDARG and a reason naming the first character at fault, and nothing
/// is written. The result's `changes` tells how many values six digits changed.
[[nodiscard]] ZEPH_EXPORT CSelectionDocumentResult SaveSelectionDocument(
    const CGeometrySet& set, const std::filesystem::path& path, const char16_t* name = nullptr);

/// Saves `set` as a selection document into `bytes`, replacing what it held, as the other
/// overload does; on failure `bytes` is left empty.
[[nodiscard]] ZEPH_EXPORT CSelectionDocumentResult SaveSelectionDocument(
    const CGeometrySet& set, std::vector<unsigned char>& bytes, const char16_t* name = nullptr);

/// Saves `set` to the file at `path` as the overload without options does, its numbers spelt
/// as `options` say. The result's `changes` tells what that form changed; `options.changes`,
/// when not null, receives the same counts added to what it holds.
[[nodiscard]] ZEPH_EXPORT CSelectionDocumentResult
SaveSelectionDocument(const CGeometrySet& set, const std::filesystem::path& path,
                      const char16_t* name, const WriteOptions& options);

/// Saves `set` into `bytes` as the overload without options does, its numbers spelt as
/// `options` say; on failure `bytes` is left empty.
[[nodiscard]] ZEPH_EXPORT CSelectionDocumentResult
SaveSelectionDocument(const CGeometrySet& set, std::vector<unsigned char>& bytes,
                      const char16_t* name, const WriteOptions& options);

/// Writes `set` as a selection document with the set element `name` ("GeometrySet" when null)
/// to `stream` as it goes, its numbers spelt as `options` say, so that no copy of the document
/// is held: UTF-16LE without byte-order mark. A `name` that the other overloads refuse is
/// refused here too, with E_INVALIDARG before anything is written; a null `stream` gives
/// E_POINTER. When the stream refuses a write, the writer's status is returned and what was
/// written before stays in the stream. `options.changes` is treated as the other overloads do.
[[nodiscard]] ZEPH_EXPORT CSelectionDocumentResult SaveSelectionDocument(
    const CGeometrySet& set, IStream* stream, const char16_t* name, const WriteOptions& options);

} // namespace zeph
