#include "PointsFile.h"

#include "DocumentFile.h"
#include "ShapeArgument.h"
#include "Text.h"
#include "ToolError.h"

#include <algorithm>
#include <string_view>

namespace zephsel {

namespace {

// Calls `visit` with each point of `text`, throwing for a line that is not one; the line
// numbers name `path` in messages.
void ParsePoints(std::string_view text, const std::string& path,
                 const std::function<void(double x, double y)>& visit) {
    std::size_t lineStart = 0;
    for (std::size_t line = 1; lineStart < text.size(); ++line) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        std::string_view rest = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        std::string_view words[3];
        std::size_t wordCount = 0;
        while (!rest.empty()) {
            const std::size_t start = rest.find_first_not_of(" \t\r");
            if (start == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(start);
            const std::size_t end = std::min(rest.find_first_of(" \t\r"), rest.size());
            if (wordCount < std::size(words)) {
                words[wordCount] = rest.substr(0, end);
            }
            ++wordCount;
            rest.remove_prefix(end);
        }
        if (wordCount == 0) {
            continue;
        }
        const std::string place = DisplayName(path) + " line " + std::to_string(line);
        if (wordCount != 2) {
            throw DocumentError(place + ": a point is two numbers X Y, not " +
                                Counted(static_cast<long long>(wordCount), "word"));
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

} // namespace

CPointsFile::CPointsFile(const std::string& path) : path(path), bytes(ReadFileBytes(path)) {
    ForEach([this](double, double) { ++count; });
}

void CPointsFile::ForEach(const std::function<void(double x, double y)>& visit) const {
    ParsePoints(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path,
                visit);
}

} // namespace zephsel
