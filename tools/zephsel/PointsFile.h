#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zephsel {

/// The points of a text file: one point a line, its x and y as decimal numbers separated by
/// spaces or tabs, or by a comma as on the command line ("X,Y"); blank lines are passed over. The
/// file's bytes are kept as they were read and parsed again on every walk, so the points cost no
/// more memory than their text, however many there are.
class CPointsFile {
public:
    /// Reads the file at `path` ("-" for standard input) and checks every line. Throws a
    /// document error naming the file and the line of anything else.
    explicit CPointsFile(const std::string& path);

    /// The number of points.
    std::size_t Count() const noexcept { return count; }

    /// Calls `visit` with x and y of each point, in file order.
    void ForEach(const std::function<void(double x, double y)>& visit) const;

private:
    std::string path;
    std::vector<unsigned char> bytes;
    std::size_t count = 0;
};

} // namespace zephsel
