/*
 * Holds a case-insensitive tree of keyed values in memory and keeps it on disk as one checksummed
 * text file. The tree is a sorted map whose folded keys let subkey queries and deletions work as
 * prefix ranges. Reading goes from folder descriptor to file bytes to ReadRegistryText, which
 * checks the trailer before it parses a line. Updating takes an exclusive lock, reads the tree,
 * lets a callback alter a copy, and, if the copy differs, writes a temporary file and renames it
 * over the data file. Readers take no lock and rely on that rename to see a complete file.
 */
#include "runtime/RegistryStore.h"

#include "runtime/Crc32.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeph::detail {

namespace {

// Counted in UTF-16 units for each part between backslashes, not for the whole key.
constexpr std::size_t kMaxKeyComponent = 255;
constexpr std::size_t kMaxValueName = 16383;
constexpr char kDataFile[] = "registry";
constexpr char kLockFile[] = "registry.lock";
constexpr std::string_view kTemporaryPrefix = "registry.tmp.";
// ReadRegistryText demands this exact line at the start and the checksum covers it, so changing it
// makes existing data files read as corrupt.
constexpr std::string_view kHeaderLine = "ZephSelection registry 1\n";
constexpr std::string_view kEndMark = "end ";
// A store for type-library registrations stays far below this; a larger file is not ours.
constexpr off_t kMaxDataFileSize = 64 << 20;

// Folds just the ASCII letters, one unit to one unit: u'a' becomes u'A', while an accented letter
// stays as it is. Folded text therefore has the length of its source, which SubkeyNames needs to
// apply an offset from a folded key to a spelled one.
char16_t Fold(char16_t unit) noexcept {
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
}

std::u16string Folded(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& unit : folded) {
        unit = Fold(unit);
    }
    return folded;
}

// An empty name is valid. A zero unit is refused because it separates key from name in the map's
// keys.
bool IsValidValueName(std::u16string_view name) noexcept {
    return name.size() <= kMaxValueName && name.find(u'\0') == std::u16string_view::npos;
}

// The map orders a key's own values ("KEY\0NAME") apart from the keys below it ("KEY\...").
std::u16string EntryKey(std::u16string_view key, std::u16string_view name) {
    // Key "Ab" with name "x" gives "AB\0X". Valid keys and names hold no zero unit, so a stored
    // entry has exactly one and two different pairs cannot collide.
    std::u16string entry = Folded(key);
    entry.push_back(u'\0');
    entry += Folded(name);
    return entry;
}

// Entries that share a prefix are adjacent in the sorted map, so the range starts at lower_bound
// and ends at the first entry without it. `prefix` must already be folded, like the map's keys.
// Being a template, it yields const iterators for SubkeyNames and mutable ones for DeleteKey.
template <typename Map>
auto PrefixRange(Map& entries, const std::u16string& prefix) {
    auto first = entries.lower_bound(prefix);
    auto last = first;
    while (last != entries.end() && last->first.starts_with(prefix)) {
        ++last;
    }
    return std::pair{first, last};
}

// Owns one file descriptor and closes it on destruction; -1 stands for none. Copying is deleted
// because two owners would close the same number twice, the second time perhaps hitting a file
// opened since.
class CDescriptor {
public:
    explicit CDescriptor(int descriptor = -1) noexcept : descriptor(descriptor) {}
    ~CDescriptor() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int Get() const noexcept { return descriptor; }
    bool IsOpen() const noexcept { return descriptor >= 0; }
    // Hands ownership to the caller, so the destructor no longer closes the descriptor. WriteTo
    // uses this to close the file itself and see the result.
    int Release() noexcept { return std::exchange(descriptor, -1); }
    void Reset(int replacement) noexcept {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        descriptor = replacement;
    }

private:
    int descriptor;
};

// Printable ASCII other than '%' is kept; other units become '%' and four uppercase hex digits, so
// a tab is "%0009" and U+00E9 is "%00E9". Tabs and line breaks thus never appear inside a field,
// which lets the text format use them as separators. Surrogates are escaped unit by unit, so even
// an unpaired one survives a round trip.
void AppendEscaped(std::string& out, std::u16string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char16_t unit : text) {
        if (unit >= 0x20 && unit <= 0x7E && unit != u'%') {
            out.push_back(static_cast<char>(unit));
        } else {
            out.push_back('%');
            // Takes the highest four bits first: for 0x00E9 the shifts 12, 8, 4 and 0 give 0, 0, E
            // and 9.
            for (int shift = 12; shift >= 0; shift -= 4) {
                out.push_back(kDigits[(unit >> shift) & 0xF]);
            }
        }
    }
}

// Accepts uppercase digits only, as AppendEscaped writes them; -1 marks anything else.
int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reverses AppendEscaped and refuses raw bytes outside printable ASCII. On failure `out` holds the
// part decoded so far, so callers must not use it.
bool Unescape(std::string_view field, std::u16string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '%') {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
                return false;
            }
            out.push_back(static_cast<char16_t>(c));
            continue;
        }
        // An escape needs five characters counting the '%', so "%00E" at the end of a field is
        // refused before the digits are read.
        if (field.size() - i < 5) {
            return false;
        }
        unsigned value = 0;
        for (std::size_t k = 1; k <= 4; ++k) {
            const int digit = HexDigit(field[i + k]);
            if (digit < 0) {
                return false;
            }
            value = (value << 4) | static_cast<unsigned>(digit);
        }
        out.push_back(static_cast<char16_t>(value));
        // Skips the four digits; the loop's own increment steps over the '%'.
        i += 4;
    }
    return true;
}

std::string ChecksumText(std::string_view text) {
    // Eight digits and the terminating zero. The zero padding keeps the width fixed, since the
    // reader compares checksums as text.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X",
                  static_cast<unsigned>(Crc32(text.begin(), text.end())));
    return digits;
}

bool ParseCount(std::string_view text, std::size_t& count) noexcept {
    // Nine digits reach at most 999999999, which fits in 32 bits, so the multiplication below
    // cannot overflow.
    if (text.empty() || text.size() > 9) {
        return false;
    }
    count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

// One write may store just part of the text, so the loop goes on from `done`. An interrupted call
// is repeated; a call that writes nothing counts as failure, which keeps the loop from spinning.
bool WriteAll(int descriptor, const std::string& text) noexcept {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(descriptor, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// Creates `folder` and its missing parents; the store's own folder is private to the user.
bool MakeFolders(const std::string& folder) {
    // Starts at 1 so that the leading '/' of an absolute path does not yield an empty prefix.
    // "/a/b" creates "/a" at index 2 and "/a/b" at the end.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') {
            continue;
        }
        const std::string prefix = folder.substr(0, at);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // EEXIST is also reported when a plain file has the name, so the final path is checked to be a
    // folder.
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Any temporary file present while the lock is held was left by a writer that died.
void RemoveStaleTemporaries(int folderDescriptor) {
    // closedir closes the descriptor given to fdopendir, so the listing gets a duplicate and the
    // caller's descriptor stays open.
    const int listing = ::dup(folderDescriptor);
    if (listing < 0) {
        return;
    }
    DIR* folder = ::fdopendir(listing);
    if (folder == nullptr) {
        ::close(listing);
        return;
    }
    // Names are gathered first and unlinked after the listing ends, because removing entries
    // during a readdir scan can affect what it returns.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::string_view(entry->d_name).starts_with(kTemporaryPrefix)) {
            stale.emplace_back(entry->d_name);
        }
    }
    ::closedir(folder);
    for (const std::string& name : stale) {
        ::unlinkat(folderDescriptor, name.c_str(), 0);
    }
}

// Reads through the folder descriptor, so the file comes from the folder the caller opened even if
// its path is renamed meanwhile. A missing file is an empty tree; a symbolic link in its place
// makes the open fail. `tree` is assigned only on success.
HRESULT ReadFrom(int folderDescriptor, CRegistryTree& tree) {
    const CDescriptor file(
        ::openat(folderDescriptor, kDataFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.IsOpen()) {
        if (errno == ENOENT) {
            tree = CRegistryTree();
            return S_OK;
        }
        return HRESULT_REGISTRY_IO_FAILED;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return HRESULT_REGISTRY_IO_FAILED;
    }
    if (status.st_size > kMaxDataFileSize) {
        return HRESULT_REGISTRY_CORRUPT;
    }
    std::string text;
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return HRESULT_REGISTRY_IO_FAILED;
        }
        if (got == 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
        // The size is checked again while reading, since the file may have grown after fstat.
        if (text.size() > static_cast<std::size_t>(kMaxDataFileSize)) {
            return HRESULT_REGISTRY_CORRUPT;
        }
    }
    return ReadRegistryText(text, tree);
}

// Must be called with the store's lock held: the cleanup in Update deletes temporaries by prefix
// and would otherwise remove one that is in use.
HRESULT WriteTo(int folderDescriptor, const CRegistryTree& tree) {
    const std::string text = WriteRegistryText(tree);
    static std::atomic<unsigned> counter{0};
    std::string name;
    CDescriptor file;
    // The process id and the counter make names differ between processes and threads. O_EXCL
    // refuses a name that a leftover file still has, and the next attempt takes a new number; any
    // other error ends the loop.
    for (int attempt = 0; attempt < 100 && !file.IsOpen(); ++attempt) {
        name = std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "." +
               std::to_string(++counter);
        file.Reset(::openat(folderDescriptor, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.IsOpen() && errno != EEXIST) {
            break;
        }
    }
    if (!file.IsOpen()) {
        return HRESULT_REGISTRY_IO_FAILED;
    }
    // The order matters: the bytes are flushed before the rename, so a crash cannot leave the data
    // file's name on unwritten content. The close is checked too, as some file systems report
    // write errors there. The first failing step stops the chain, leaving the old data file in
    // place.
    const bool stored =
        WriteAll(file.Get(), text) && ::fsync(file.Get()) == 0 && ::close(file.Release()) == 0 &&
        ::renameat(folderDescriptor, name.c_str(), folderDescriptor, kDataFile) == 0;
    if (!stored) {
        ::unlinkat(folderDescriptor, name.c_str(), 0);
        return HRESULT_REGISTRY_IO_FAILED;
    }
    // The rename itself is durable only once the folder is flushed too.
    ::fsync(folderDescriptor);
    return S_OK;
}

} // namespace

// The four-iterator form of std::equal returns false for texts of different lengths.
bool EqualIgnoringRegistryCase(std::u16string_view left, std::u16string_view right) noexcept {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char16_t a, char16_t b) { return Fold(a) == Fold(b); });
}

// Checks each part between backslashes, so "A\\B" with two backslashes, "\A" and "A\" all fail on
// an empty component.
bool IsValidRegistryKey(std::u16string_view key) noexcept {
    if (key.empty()) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = key.find(u'\\', start);
        const std::u16string_view component =
            key.substr(start, end == std::u16string_view::npos ? key.npos : end - start);
        if (component.empty() || component.size() > kMaxKeyComponent ||
            component.find(u'\0') != std::u16string_view::npos) {
            return false;
        }
        if (end == std::u16string_view::npos) {
            return true;
        }
        // After a trailing backslash `start` equals the key's size; substr allows that and yields
        // the empty component refused above.
        start = end + 1;
    }
}

// Setting a value again under another letter case replaces the entry, spelling included: "Key"
// after "KEY" leaves one entry spelled "Key".
bool CRegistryTree::SetValue(std::u16string_view key, std::u16string_view name,
                             std::u16string_view data) {
    if (!IsValidRegistryKey(key) || !IsValidValueName(name)) {
        return false;
    }
    CRegistryValue value{std::u16string(key), std::u16string(name), std::u16string(data)};
    entries.insert_or_assign(EntryKey(key, name), std::move(value));
    return true;
}

// The pointer refers into the map and is valid until that value is removed or the tree is
// destroyed or assigned to.
const std::u16string* CRegistryTree::FindValue(std::u16string_view key,
                                               std::u16string_view name) const {
    const auto found = entries.find(EntryKey(key, name));
    return found != entries.end() ? &found->second.data : nullptr;
}

// Keys are not stored by themselves: one exists while it or a key below it has a value. The
// separator after the prefix keeps "AB" from counting as evidence for "A".
bool CRegistryTree::HasKey(std::u16string_view key) const {
    if (!IsValidRegistryKey(key)) {
        return false;
    }
    std::u16string prefix = Folded(key);
    for (const char16_t separator : {u'\0', u'\\'}) {
        prefix.push_back(separator);
        const auto found = entries.lower_bound(prefix);
        if (found != entries.end() && found->first.starts_with(prefix)) {
            return true;
        }
        prefix.pop_back();
    }
    return false;
}

std::vector<std::u16string> CRegistryTree::SubkeyNames(std::u16string_view key) const {
    std::vector<std::u16string> names;
    if (!IsValidRegistryKey(key)) {
        return names;
    }
    const std::u16string prefix = Folded(key) + u'\\';
    const auto [first, last] = PrefixRange(entries, prefix);
    // The entries of one subkey need not be adjacent: "B\C" sorts after "B1", since "\"
    // sorts after digits and the folded letters. Collecting by folded name gives each subkey
    // once.
    std::map<std::u16string, std::u16string> subkeys;
    for (auto it = first; it != last; ++it) {
        // The name is cut from the spelled key to keep its letter case. For "A", an entry spelled
        // "a\Bc\d" has prefix size 2 and its next backslash at 4, giving "Bc".
        const std::u16string& spelled = it->second.key;
        const std::size_t end = spelled.find(u'\\', prefix.size());
        std::u16string name =
            spelled.substr(prefix.size(), end == spelled.npos ? spelled.npos : end - prefix.size());
        // When spellings differ, the first in map order wins. Folded copies the name before
        // try_emplace moves from it, because std::move alone moves nothing.
        subkeys.try_emplace(Folded(name), std::move(name));
    }
    names.reserve(subkeys.size());
    for (auto& subkey : subkeys) {
        names.push_back(std::move(subkey.second));
    }
    return names;
}

// Removes the key's own values, then those of the keys below it, and returns the number of values
// removed. "AB" survives the deletion of "A", since its entries match neither separator.
std::size_t CRegistryTree::DeleteKey(std::u16string_view key) {
    if (!IsValidRegistryKey(key)) {
        return 0;
    }
    std::size_t removed = 0;
    std::u16string prefix = Folded(key);
    for (const char16_t separator : {u'\0', u'\\'}) {
        prefix.push_back(separator);
        const auto [first, last] = PrefixRange(entries, prefix);
        // Counted before the erase, which invalidates both iterators.
        removed += static_cast<std::size_t>(std::distance(first, last));
        entries.erase(first, last);
        prefix.pop_back();
    }
    return removed;
}

// Copies come out in the order of the folded keys, so the written text does not depend on the
// order of insertion.
std::vector<CRegistryValue> CRegistryTree::Values() const {
    std::vector<CRegistryValue> values;
    values.reserve(entries.size());
    for (const auto& entry : entries) {
        values.push_back(entry.second);
    }
    return values;
}

// Compares folded keys and data but not spelling, so an Update that changes only letter case
// counts as no change and is not written.
bool operator==(const CRegistryTree& left, const CRegistryTree& right) {
    return left.entries.size() == right.entries.size() &&
           std::equal(left.entries.begin(), left.entries.end(), right.entries.begin(),
                      [](const auto& a, const auto& b) {
                          return a.first == b.first && a.second.data == b.second.data;
                      });
}

// Writes the header, a line of key, name and data for each value, and a trailer with count and
// checksum. A value "x" with an empty name under "K" becomes "K", two tabs and "x", and the
// trailer then starts "end 1 ".
std::string WriteRegistryText(const CRegistryTree& tree) {
    std::string text(kHeaderLine);
    const std::vector<CRegistryValue> values = tree.Values();
    for (const CRegistryValue& value : values) {
        AppendEscaped(text, value.key);
        text.push_back('\t');
        AppendEscaped(text, value.name);
        text.push_back('\t');
        AppendEscaped(text, value.data);
        text.push_back('\n');
    }
    // Taken before the trailer is appended, so it covers the header and the value lines, the same
    // span the reader calls `body`.
    const std::string checksum = ChecksumText(text);
    text += kEndMark;
    text += std::to_string(values.size());
    text.push_back(' ');
    text += checksum;
    text.push_back('\n');
    return text;
}

// Checks framing, trailer and checksum first, then parses the lines into a local tree. `tree` is
// replaced at the very end, so a failure leaves it untouched.
HRESULT ReadRegistryText(std::string_view text, CRegistryTree& tree) {
    if (!text.starts_with(kHeaderLine) || !text.ends_with('\n')) {
        return HRESULT_REGISTRY_CORRUPT;
    }
    // Starting at size - 2 skips the final line break and finds the one before the trailer. A text
    // of just the header has no such break and is refused; the header's length keeps the
    // subtraction from wrapping.
    const std::size_t endLine = text.rfind('\n', text.size() - 2);
    if (endLine == std::string_view::npos || endLine + 1 < kHeaderLine.size()) {
        return HRESULT_REGISTRY_CORRUPT;
    }
    const std::string_view body = text.substr(0, endLine + 1);
    std::string_view trailer = text.substr(endLine + 1);
    trailer.remove_suffix(1);
    if (!trailer.starts_with(kEndMark)) {
        return HRESULT_REGISTRY_CORRUPT;
    }
    trailer.remove_prefix(kEndMark.size());
    const std::size_t space = trailer.find(' ');
    std::size_t count = 0;
    // What follows the first space must be exactly the eight-digit checksum, so lowercase digits
    // or extra text are refused.
    if (space == std::string_view::npos || !ParseCount(trailer.substr(0, space), count) ||
        trailer.substr(space + 1) != ChecksumText(body)) {
        return HRESULT_REGISTRY_CORRUPT;
    }

    CRegistryTree read;
    std::size_t entries = 0;
    std::u16string key;
    std::u16string name;
    std::u16string data;
    std::size_t at = kHeaderLine.size();
    while (at < body.size()) {
        // `body` ends with a line break, so this search succeeds whenever `at` is inside it.
        const std::size_t lineEnd = body.find('\n', at);
        const std::string_view line = body.substr(at, lineEnd - at);
        at = lineEnd + 1;
        const std::size_t firstTab = line.find('\t');
        const std::size_t secondTab =
            firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
        // A line needs exactly two tabs. The fields are decoded before the lookup that uses them,
        // and a pair that repeats an earlier one, even in another letter case, makes the text
        // corrupt instead of overwriting it. SetValue then applies the key and name rules.
        if (secondTab == std::string_view::npos ||
            line.find('\t', secondTab + 1) != std::string_view::npos ||
            !Unescape(line.substr(0, firstTab), key) ||
            !Unescape(line.substr(firstTab + 1, secondTab - firstTab - 1), name) ||
            !Unescape(line.substr(secondTab + 1), data) || read.FindValue(key, name) != nullptr ||
            !read.SetValue(key, name, data)) {
            return HRESULT_REGISTRY_CORRUPT;
        }
        ++entries;
    }
    if (entries != count) {
        return HRESULT_REGISTRY_CORRUPT;
    }
    tree = std::move(read);
    return S_OK;
}

HRESULT CRegistryStore::DefaultFolder(std::string& folder) {
    const char* explicitFolder = std::getenv("ZEPH_REGISTRY");
    if (explicitFolder != nullptr && *explicitFolder != '\0') {
        folder = explicitFolder;
        return S_OK;
    }
    std::string data;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative path is ignored, as the XDG base directory specification asks.
    if (dataHome != nullptr && dataHome[0] == '/') {
        data = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        // An empty $HOME is treated like an unset one and falls back to the user database.
        if (home == nullptr || *home == '\0') {
            const passwd* user = ::getpwuid(::getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        if (home == nullptr || *home == '\0') {
            return HRESULT_REGISTRY_IO_FAILED;
        }
        data = std::string(home) + "/.local/share";
    }
    folder = data + "/ZephSelection/registry";
    return S_OK;
}

// Takes no lock: a writer replaces the file by rename, so an open descriptor keeps showing the old
// content in full.
HRESULT CRegistryStore::Read(CRegistryTree& tree) const {
    const CDescriptor folderDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderDescriptor.IsOpen()) {
        if (errno == ENOENT) {
            tree = CRegistryTree();
            return S_OK;
        }
        return HRESULT_REGISTRY_IO_FAILED;
    }
    return ReadFrom(folderDescriptor.Get(), tree);
}

// `change` runs with the lock held. flock treats a second open of the lock file as another holder,
// so calling Update on the same folder from inside `change` would block for ever.
HRESULT CRegistryStore::Update(const std::function<HRESULT(CRegistryTree&)>& change) const {
    if (folder.empty() || !MakeFolders(folder)) {
        return HRESULT_REGISTRY_IO_FAILED;
    }
    const CDescriptor folderDescriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderDescriptor.IsOpen()) {
        return HRESULT_REGISTRY_IO_FAILED;
    }
    // Closing the lock file's descriptor releases the lock, on every path out.
    const CDescriptor lock(::openat(folderDescriptor.Get(), kLockFile,
                                    O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.IsOpen()) {
        return HRESULT_REGISTRY_IO_FAILED;
    }
    int locked = -1;
    do {
        // The lock is on a separate file because the rename replaces the data file: a lock on the
        // old file would not exclude a process that opens the new one.
        locked = ::flock(lock.Get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        return HRESULT_REGISTRY_IO_FAILED;
    }
    RemoveStaleTemporaries(folderDescriptor.Get());

    CRegistryTree current;
    HRESULT status = ReadFrom(folderDescriptor.Get(), current);
    if (FAILED(status)) {
        return status;
    }
    // `change` works on a copy, so the content read stays available for the comparison that
    // decides whether to write.
    CRegistryTree changed = current;
    status = change(changed);
    if (FAILED(status)) {
        return status;
    }
    if (changed == current) {
        return S_OK;
    }
    return WriteTo(folderDescriptor.Get(), changed);
}

} // namespace zeph::detail
