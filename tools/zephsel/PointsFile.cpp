#include "PointsFile.h"

#include "DocumentFile.h"
#include "ShapeArgument.h"
#include "Text.h"
#include "ToolError.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace zephsel {

namespace {

// Calls `visit` with each point of `text`, throwing for a line that is not one; the line
// numbers name `path` in messages. A point is "X Y" (spaces or tabs between) or "X,Y" as the
// command line takes it, with white space allowed around the comma.
void ParsePoints(std::string_view text, const std::string& path,
                 const std::function<void(double x, double y)>& visit) {
    constexpr std::string_view kSeparators = " \t\r,";
    std::size_t lineStart = 0;
    for (std::size_t line = 1; lineStart < text.size(); ++line) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        const std::string_view whole = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        std::string_view words[3];
        std::size_t wordCount = 0;
        std::size_t secondStart = 0;
        for (std::size_t at = whole.find_first_not_of(kSeparators); at != std::string_view::npos;
             at = whole.find_first_not_of(kSeparators, at)) {
            const std::size_t end = std::min(whole.find_first_of(kSeparators, at), whole.size());
            if (wordCount < std::size(words)) {
                words[wordCount] = whole.substr(at, end - at);
            }
            secondStart = wordCount == 1 ? at : secondStart;
            ++wordCount;
            at = end;
        }
        const std::size_t comma = whole.find(',');
        if (wordCount == 0 && comma == std::string_view::npos) {
            continue;
        }
        const std::string place = DisplayName(path) + " line " + std::to_string(line);
        if (wordCount != 2) {
            throw DocumentError(place + ": a point is two numbers, X Y or X,Y, not " +
                                Counted(static_cast<long long>(wordCount), "word"));
        }
        const std::size_t firstEnd =
            static_cast<std::size_t>(words[0].data() - whole.data()) + words[0].size();
        if (comma != std::string_view::npos &&
            (comma < firstEnd || comma > secondStart ||
             whole.find(',', comma + 1) != std::string_view::npos)) {
            throw DocumentError(place + ": a point is X,Y with one comma between its numbers");
        }
        double x = 0.0;
        double y = 0.0;
        try {
            x = ParseNumberArgument(words[0], "x");
            y = ParseNumberArgument(words[1], "y");
        } catch (const CToolError& error) {
            throw DocumentError(place + ": " + error.what());
        }
        visit(x, y);
    }
}

// Whether a points file can start with `lead`: with anything but a control character other
// than white space. The first line's message says what is wrong otherwise.
bool CanBeginPoints(std::span<const unsigned char> lead) {
    const unsigned char first = lead[0];
    return first >= 0x20 || first == '\t' || first == '\r' || first == '\n';
}

} // namespace

CPointsFile::CPointsFile(const std::string& fileName)
    : path(fileName), bytes(ReadFileBytes(fileName, CanBeginPoints)) {
    ForEach([this](double, double) { ++count; });
}

void CPointsFile::ForEach(const std::function<void(double x, double y)>& visit) const {
    ParsePoints(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path,
                visit);
}

} // namespace zephsel
