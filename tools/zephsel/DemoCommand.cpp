#include "Commands.h"

#include "Document.h"
#include "DocumentFile.h"
#include "FilePath.h"
#include "Members.h"
#include "OutputFile.h"
#include "SvgPicture.h"
#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/shapes/GeometryCircle.h>
#include <ZephSelection/shapes/GeometryPolygon.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace zephsel {

namespace {

using zeph::CGeometryMemberObject;
using zeph::CGeometrySet;
using zeph::CGeometrySetEnumerator;
using zeph::CPointStrip;

// A crown: its flat base lies on grid lines, so the grid finds points on its edges and
// vertices as well as inside and outside.
constexpr double kCrown[] = {10, 60, 35, 100, 60, 75, 85, 100, 110, 60};

// Grid spacing in drawing units: a multiple of every corner coordinate above.
constexpr double kGridStep = 10.0;

void AddDistinct(CGeometrySet& set, std::unique_ptr<CGeometryMemberObject> shape) {
    if (!set.Add(std::move(shape))) {
        throw DocumentError("the demo's shapes are expected to differ");
    }
}

std::string Counts(const std::map<int, int>& counts) {
    std::string text;
    for (const auto relationship :
         {CPointStrip::PointInside, CPointStrip::PointOnEdge, CPointStrip::PointOnVertex,
          CPointStrip::PointUndetermined, CPointStrip::PointOutside}) {
        const auto found = counts.find(relationship);
        if (found != counts.end()) {
            text += (text.empty() ? "" : ", ") + std::to_string(found->second) + " " +
                    RelationshipName(relationship);
        }
    }
    return text;
}

// The set's bounding box, in drawing units.
struct Box {
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
};

// A member read back from the document, with its kind's name and its tessellated outline.
struct TessellatedMember {
    std::string kind;
    Outline outline;
};

// The grid of test points laid over the set's box, one step beyond it on every side.
struct Grid {
    double left = 0.0;
    double bottom = 0.0;
    int columns = 0;
    int rows = 0;
};

// Makes the folder `outDir` when it is missing. Throws a usage error for "-" or an empty name,
// which name no folder, and a document error when the folder cannot be made.
void MakeFolder(const std::string& outDir) {
    if (outDir == "-" || outDir.empty()) {
        throw UsageError("demo writes two files into a folder, so --out needs a folder name, "
                         "not '" +
                         outDir + "'");
    }
    std::error_code error;
    std::filesystem::create_directories(FilePath(outDir), error);
    if (error) {
        throw DocumentError("cannot make the folder '" + outDir + "': " + error.message());
    }
}

// Step 1: a circle, a rectangle and the crown go into `set`, and each is listed.
void CreateShapes(CGeometrySet& set, std::ostream& out) {
    AddDistinct(set, std::make_unique<zeph::CGeometryCircle>(30, 30, 20));
    AddDistinct(set, std::make_unique<zeph::CGeometryRectangle>(60, 10, 110, 50));
    AddDistinct(set, std::make_unique<zeph::CGeometryPolygon>(kCrown, 5));
    out << "1. created " << set.Count() << " shapes and added them to a geometry set:\n";
    CGeometrySetEnumerator members(&set);
    while (members.Next()) {
        out << "     " << KindName(members.Current()) << ", " << DescribeValues(members.Current())
            << "\n";
    }
}

// Step 2: the set's bounds.
Box PrintBounds(const CGeometrySet& set, std::ostream& out) {
    Box box;
    // Every shape of the demo has points, so the set has a box.
    static_cast<void>(set.Bounds(box.minX, box.minY, box.maxX, box.maxY));
    out << "2. the set's bounds: (" << NumberText(box.minX) << ", " << NumberText(box.minY)
        << ") to (" << NumberText(box.maxX) << ", " << NumberText(box.maxY) << ")\n";
    return box;
}

// Step 3: the selection document, written to `path`.
void WriteDocument(const CGeometrySet& set, const std::string& path, std::ostream& out) {
    SaveGeometrySet(set, u"GeometrySet", path);
    std::error_code error;
    const auto bytes = std::filesystem::file_size(FilePath(path), error);
    out << "3. wrote the selection document " << path << " (" << (error ? 0 : bytes)
        << " bytes of UTF-16LE)\n";
}

// Step 4: the document at `path` read back into `copy`, which must equal `set` member by
// member, in order; a document error otherwise.
void ReadBack(const std::string& path, const CGeometrySet& set, CGeometrySet& copy,
              std::ostream& out) {
    LoadGeometrySet(path, copy);
    CGeometrySetEnumerator original(&set);
    CGeometrySetEnumerator read(&copy);
    bool same = set.Count() == copy.Count();
    while (same && original.Next() && read.Next()) {
        same = read.Current().Equals(original.Current());
    }
    if (!same) {
        throw DocumentError("the document read back differs from the set that was written");
    }
    out << "4. read it back into a new set: " << copy.Count()
        << " members, each equal to its original, in order\n";
}

// Step 5: each member of `set` tessellated with the default chord tolerance.
std::vector<TessellatedMember> TessellateMembers(const CGeometrySet& set, std::ostream& out) {
    std::vector<TessellatedMember> members;
    CGeometrySetEnumerator read(&set);
    while (read.Next()) {
        members.push_back(
            {KindName(read.Current()), Tessellate(read.Current(), kDefaultTolerance)});
    }
    out << "5. tessellated each member:";
    for (std::size_t i = 0; i < members.size(); ++i) {
        out << (i == 0 ? " " : ", ") << members[i].kind << " " << members[i].outline.strip.Count()
            << " points";
    }
    out << "\n";
    return members;
}

// The members of `set` drawn into `picture`, numbered from 1.
void DrawShapes(const CGeometrySet& set, CSvgPicture& picture) {
    CGeometrySetEnumerator read(&set);
    for (long number = 1; read.Next(); ++number) {
        picture.AddShape(read.Current(), number);
    }
}

// Step 6: a grid of points over `box` classified against each member's ring, and each point
// added to `picture` in the colour of its strongest relationship.
Grid ClassifyGrid(const std::vector<TessellatedMember>& members, const Box& box,
                  CSvgPicture& picture, std::ostream& out) {
    Grid grid;
    grid.left = box.minX - kGridStep;
    grid.bottom = box.minY - kGridStep;
    grid.columns = static_cast<int>(std::lround((box.maxX - box.minX) / kGridStep)) + 3;
    grid.rows = static_cast<int>(std::lround((box.maxY - box.minY) / kGridStep)) + 3;
    std::vector<std::map<int, int>> counts(members.size());
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const double x = grid.left + column * kGridStep;
            const double y = grid.bottom + row * kGridStep;
            auto strongest = CPointStrip::PointOutside;
            for (std::size_t i = 0; i < members.size(); ++i) {
                const auto relationship = members[i].outline.strip.RelationshipToPoint(x, y);
                ++counts[i][relationship];
                strongest = Strongest(strongest, relationship);
            }
            picture.AddPoint(x, y, strongest);
        }
    }
    out << "6. classified a grid of " << grid.columns << " x " << grid.rows << " points, "
        << kGridStep << " apart, against each ring:\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        out << "     " << members[i].kind << ": " << Counts(counts[i]) << "\n";
    }
    return grid;
}

// Step 7: the picture of the `shapes` shapes and the grid's points, written to `path`.
void WritePicture(const CSvgPicture& picture, long shapes, const Grid& grid,
                  const std::string& path, std::ostream& out) {
    COutputFile svg(path);
    picture.Write("zephsel demo: " + std::to_string(shapes) + " shapes and " +
                      std::to_string(grid.columns * grid.rows) + " classified points",
                  svg);
    svg.Close();
    out << "7. wrote the picture " << path << "\n";
}

} // namespace

int RunDemo(const std::string& outDir) {
    MakeFolder(outDir);
    const std::string documentPath = PathText(FilePath(outDir) / "zephsel-demo.xml");
    const std::string picturePath = PathText(FilePath(outDir) / "zephsel-demo.svg");
    std::ostream& out = std::cout;
    out << "zephsel demo: the typical path through the library\n";

    CGeometrySet set;
    CreateShapes(set, out);
    const Box box = PrintBounds(set, out);
    WriteDocument(set, documentPath, out);
    CGeometrySet copy;
    ReadBack(documentPath, set, copy, out);
    const std::vector<TessellatedMember> members = TessellateMembers(copy, out);
    CSvgPicture picture;
    DrawShapes(copy, picture);
    const Grid grid = ClassifyGrid(members, box, picture, out);
    WritePicture(picture, copy.Count(), grid, picturePath, out);
    out << "files: " << documentPath << " and " << picturePath << "\n";
    return kExitSuccess;
}

} // namespace zephsel
