#include "Commands.h"

#include "Document.h"
#include "DocumentFile.h"
#include "Members.h"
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
#include <system_error>
#include <utility>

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

} // namespace

int RunDemo(const std::string& outDir) {
    if (outDir == "-" || outDir.empty()) {
        throw UsageError("demo writes two files into a folder, so --out needs a folder name, "
                         "not '" +
                         outDir + "'");
    }
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) {
        throw DocumentError("cannot make the folder '" + outDir + "': " + error.message());
    }
    const std::string documentPath = (std::filesystem::path(outDir) / "zephsel-demo.xml").string();
    const std::string picturePath = (std::filesystem::path(outDir) / "zephsel-demo.svg").string();
    std::ostream& out = std::cout;
    out << "zephsel demo: the typical path through the library\n";

    CGeometrySet set;
    AddDistinct(set, std::make_unique<zeph::CGeometryCircle>(30, 30, 20));
    AddDistinct(set, std::make_unique<zeph::CGeometryRectangle>(60, 10, 110, 50));
    AddDistinct(set, std::make_unique<zeph::CGeometryPolygon>(kCrown, 5));
    out << "1. created " << set.Count() << " shapes and added them to a geometry set:\n";
    CGeometrySetEnumerator members(&set);
    while (members.Next()) {
        out << "     " << KindName(members.Current()) << ", " << DescribeValues(members.Current())
            << "\n";
    }
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    // Every shape of the demo has points, so the set has a box.
    static_cast<void>(set.Bounds(minX, minY, maxX, maxY));
    out << "2. the set's bounds: (" << NumberText(minX) << ", " << NumberText(minY) << ") to ("
        << NumberText(maxX) << ", " << NumberText(maxY) << ")\n";

    SaveGeometrySet(set, u"GeometrySet", documentPath);
    const auto bytes = std::filesystem::file_size(documentPath, error);
    out << "3. wrote the selection document " << documentPath << " (" << (error ? 0 : bytes)
        << " bytes of UTF-16LE)\n";

    CGeometrySet copy;
    LoadGeometrySet(documentPath, copy);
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

    std::vector<Outline> outlines;
    std::vector<std::string> kinds;
    read.Reset();
    while (read.Next()) {
        outlines.push_back(Tessellate(read.Current(), kDefaultTolerance));
        kinds.push_back(KindName(read.Current()));
    }
    out << "5. tessellated each member:";
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        out << (i == 0 ? " " : ", ") << kinds[i] << " " << outlines[i].strip.Count() << " points";
    }
    out << "\n";

    CSvgPicture picture;
    read.Reset();
    for (long number = 1; read.Next(); ++number) {
        picture.AddShape(read.Current(), number);
    }
    const double left = minX - kGridStep;
    const double bottom = minY - kGridStep;
    const int columns = static_cast<int>(std::lround((maxX - minX) / kGridStep)) + 3;
    const int rows = static_cast<int>(std::lround((maxY - minY) / kGridStep)) + 3;
    std::vector<std::map<int, int>> counts(outlines.size());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const double x = left + column * kGridStep;
            const double y = bottom + row * kGridStep;
            auto strongest = CPointStrip::PointOutside;
            for (std::size_t i = 0; i < outlines.size(); ++i) {
                const auto relationship = outlines[i].strip.RelationshipToPoint(x, y);
                ++counts[i][relationship];
                strongest = Strongest(strongest, relationship);
            }
            picture.AddPoint(x, y, strongest);
        }
    }
    out << "6. classified a grid of " << columns << " x " << rows << " points, " << kGridStep
        << " apart, against each ring:\n";
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        out << "     " << kinds[i] << ": " << Counts(counts[i]) << "\n";
    }

    const std::string svg =
        picture.Text("zephsel demo: " + std::to_string(copy.Count()) + " shapes and " +
                     std::to_string(columns * rows) + " classified points");
    WriteFileBytes(picturePath, std::vector<unsigned char>(svg.begin(), svg.end()));
    out << "7. wrote the picture " << picturePath << "\n";
    out << "files: " << documentPath << " and " << picturePath << "\n";
    return kExitSuccess;
}

} // namespace zephsel
