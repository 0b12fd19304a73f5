/*
 * Carries out the commands that list, hit-test, draw, build and combine selection documents. The
 * listing, hit-testing and drawing commands load a document into a CGeometrySet, walk its members
 * in set order and number them from 1 in what they print. Hit-testing and drawing classify points
 * through a COutlineCache, which is made once the set is loaded and told how many queries to
 * expect before the first one. Building and combining fill a set and hand it to SaveGeometrySet.
 * Notes about equal shapes go to standard error, which keeps them out of piped results.
 */
#include "Commands.h"

#include "Document.h"
#include "DocumentFile.h"
#include "GeoJson.h"
#include "Members.h"
#include "OutlineCache.h"
#include "OutputFile.h"
#include "PointsFile.h"
#include "ShapeArgument.h"
#include "ShapeFile.h"
#include "SvgPicture.h"
#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/platform/Utf8.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/sets/GeometrySetEnumerator.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <functional>
#include <iostream>
#include <memory>
#include <utility>

namespace zephsel {

namespace {

using zeph::CGeometryMemberObject;
using zeph::CGeometrySet;
using zeph::CGeometrySetEnumerator;

// The set's bounds, false when no member gave a point with finite coordinates: the box
// then still holds the empty box's sentinel values on an axis, which are no coordinates.
bool FiniteBounds(const CGeometrySet& set, double (&box)[4]) {
    box[0] = box[1] = box[2] = box[3] = 0.0;
    // Bounds must answer true before the sentinels mean anything, so it stands first in the chain.
    // All four values are tested because one axis can have finite coordinates while the other has
    // none.
    return set.Bounds(box[0], box[1], box[2], box[3]) && box[0] != DBL_MAX && box[1] != DBL_MAX &&
           box[2] != -DBL_MAX && box[3] != -DBL_MAX;
}

std::string BoundsText(const CGeometrySet& set) {
    // Needs no initial values: FiniteBounds sets all four before it reads any of them.
    double box[4];
    if (!FiniteBounds(set, box)) {
        return "none (no member has a point)";
    }
    return "(" + NumberText(box[0]) + ", " + NumberText(box[1]) + ") to (" + NumberText(box[2]) +
           ", " + NumberText(box[3]) + ")";
}

// Callers use this before they load the document, so a tolerance that the parser rejects is
// reported without reading the document first.
double ToleranceOf(const std::optional<std::string>& tolerance) {
    return tolerance ? ParseToleranceArgument(*tolerance) : kDefaultTolerance;
}

using Relationship = zeph::CPointStrip::PointRelationship;

// The relationships in the order the tool lists them, with the word --only takes for each.
constexpr struct {
    // An entry's position in this table, not the enumerator's value, is the index into
    // RelationshipFilter::held and RelationshipCounts. Reordering the entries therefore changes
    // the order of the output, and the three stay in step only through RelationshipIndex.
    Relationship relationship;
    const char* word;
} kRelationships[] = {
    {zeph::CPointStrip::PointInside, "inside"},
    {zeph::CPointStrip::PointOnEdge, "edge"},
    {zeph::CPointStrip::PointOnVertex, "vertex"},
    {zeph::CPointStrip::PointOutside, "outside"},
    {zeph::CPointStrip::PointUndetermined, "undetermined"},
};

// Searches the table but stops at its last entry without comparing it, so the result is always a
// valid index. PointOnVertex stops at 2; a value that the table lacks ends at 4 and is treated as
// undetermined, which is why that entry has to stay last.
std::size_t RelationshipIndex(Relationship relationship) {
    std::size_t index = 0;
    while (index + 1 < std::size(kRelationships) &&
           kRelationships[index].relationship != relationship) {
        ++index;
    }
    return index;
}

// The relationships a run of hit prints: all of them unless --only names some.
struct RelationshipFilter {
    // A default filter shows everything, which is what hit uses without --only. The values are
    // written out one by one, so a sixth entry in kRelationships would start as false here and be
    // missing from unfiltered output until another true is added.
    bool held[std::size(kRelationships)] = {true, true, true, true, true};

    bool Holds(Relationship relationship) const { return held[RelationshipIndex(relationship)]; }
};

// Reads the comma-separated words of --only; throws a usage error for any other word.
RelationshipFilter ParseRelationshipFilter(std::string_view words) {
    RelationshipFilter filter;
    // The default holds everything, so it is cleared first; otherwise naming one word would hide
    // nothing.
    std::fill(std::begin(filter.held), std::end(filter.held), false);
    while (true) {
        // find gives npos when no comma is left, and min turns that into the length, so the last
        // word needs no special case. For "edge,vertex" the first pass takes 4 characters and
        // drops 5 with the comma; the second finds no comma, takes all 6 and returns. An empty
        // word, as in "edge," or an empty argument, matches no entry and is a usage error. A
        // repeated word just sets the same flag again.
        const std::size_t comma = std::min(words.find(','), words.size());
        const std::string_view word = words.substr(0, comma);
        std::size_t index = 0;
        while (index < std::size(kRelationships) && word != kRelationships[index].word) {
            ++index;
        }
        if (index == std::size(kRelationships)) {
            throw UsageError("--only takes inside, edge, vertex, outside and undetermined, "
                             "separated by commas, not '" +
                             std::string(word) + "'");
        }
        filter.held[index] = true;
        if (comma == words.size()) {
            return filter;
        }
        words.remove_prefix(comma + 1);
    }
}

using RelationshipCounts = std::array<long long, std::size(kRelationships)>;

// Writes the totals of hit --count: how many of the point and member pairs hold each
// relationship that `shown` holds.
void WriteRelationshipCounts(COutputFile& out, bool json, const RelationshipFilter& shown,
                             const RelationshipCounts& counts, long long points,
                             std::size_t members, double chord) {
    if (json) {
        out << "{\"tolerance\": " << JsonNumber(chord) << ", \"points\": " << std::to_string(points)
            << ", \"members\": " << std::to_string(members) << ", \"counts\": {";
    } else {
        out << Counted(points, "point") << " against "
            << Counted(static_cast<long long>(members), "member") << ", chord tolerance "
            << NumberText(chord) << ":\n";
    }
    // A separate flag is needed because the filter can skip the table's first entry, so testing i
    // == 0 could put a comma in front of the first count written. A relationship that is filtered
    // out is left out altogether, not shown as zero. Without a filter the counts add up to points
    // times members: 3 points against 2 members give 6.
    bool first = true;
    for (std::size_t i = 0; i < std::size(kRelationships); ++i) {
        if (!shown.held[i]) {
            continue;
        }
        const std::string name = RelationshipName(kRelationships[i].relationship);
        if (json) {
            out << (first ? "" : ", ") << JsonString(name) << ": " << std::to_string(counts[i]);
        } else {
            out << "  " << Padded(name, 14) << std::to_string(counts[i]) << "\n";
        }
        first = false;
    }
    if (json) {
        out << "}}\n";
    }
}

// The numbers of the members that `highlight` chooses, in no particular order.
std::vector<long> HighlightedMembers(const CGeometrySet& set, const CRenderHighlight& highlight) {
    // A pick and a selection can both be given, and their results are simply joined. A member
    // chosen by both appears twice, which does no harm because the caller only asks whether a
    // number is present.
    std::vector<long> chosen;
    if (!highlight.pick.empty()) {
        double x = 0.0;
        double y = 0.0;
        ParsePointArgument(highlight.pick, x, y);
        const double tolerance =
            highlight.pickTolerance ? ParsePickTolerance(*highlight.pickTolerance) : 0.0;
        chosen = PickedMembers(set, x, y, tolerance, false);
    }
    if (!highlight.select.empty()) {
        static constexpr const char* kCorners[] = {"select X1", "select Y1", "select X2",
                                                   "select Y2"};
        double corners[4] = {0.0, 0.0, 0.0, 0.0};
        for (std::size_t i = 0; i < 4; ++i) {
            // Relies on highlight.select holding four values whenever it is not empty. The
            // matching label is passed along so that a message can say which of the four is meant.
            corners[i] = ParseNumberArgument(highlight.select[i], kCorners[i]);
        }
        // The rectangle is wrapped in a set because SelectedMembers takes its region as one. Add's
        // result is dropped on purpose: it reports an equal member, and a new set has none.
        CGeometrySet region;
        (void)region.Add(std::make_unique<zeph::CGeometryRectangle>(corners[0], corners[1],
                                                                    corners[2], corners[3]));
        const std::vector<long> selected =
            SelectedMembers(set, region, ParseSelectionMode(highlight.mode));
        chosen.insert(chosen.end(), selected.begin(), selected.end());
    }
    return chosen;
}

} // namespace

int RunShow(const std::string& file, bool json) {
    CGeometrySet set;
    std::size_t dropped = 0;
    const std::string name = zeph::Utf8FromUtf16(LoadGeometrySet(file, set, &dropped));
    if (dropped > 0) {
        // The set started empty, so the members it holds plus those dropped make up the member
        // elements of the document. With 5 elements of which 2 repeat earlier ones, the note says
        // 3 of 5.
        std::cerr << "zephsel: " << DisplayName(file) << ": "
                  << Counted(static_cast<long long>(dropped), "member element")
                  << " equal to an earlier member dropped; the set holds " << set.Count() << " of "
                  << set.Count() + static_cast<long>(dropped) << "\n";
    }
    // Each member's line goes out as it is made, however many members there are.
    COutputFile out("-");
    if (json) {
        out << "{\"name\": " << JsonString(name) << ", \"count\": " << std::to_string(set.Count())
            << ", \"members\": [";
        CGeometrySetEnumerator members(&set);
        for (bool first = true; members.Next(); first = false) {
            out << (first ? "\n  " : ",\n  ") << DescribeJson(members.Current());
        }
        // An empty set closes its bracket on the same line, giving "members": []; otherwise the
        // bracket goes on a line of its own below the last member.
        out << (set.IsEmpty() ? "], " : "\n], ");
        double box[4];
        if (FiniteBounds(set, box)) {
            out << "\"bounds\": {\"minX\": " << JsonNumber(box[0])
                << ", \"minY\": " << JsonNumber(box[1]) << ", \"maxX\": " << JsonNumber(box[2])
                << ", \"maxY\": " << JsonNumber(box[3]) << "}}\n";
        } else {
            out << "\"bounds\": null}\n";
        }
    } else {
        out << name << ": " << Counted(set.Count(), "member") << "\n";
        // The column width comes from the total count up front, since each line is written before
        // the later, wider numbers are reached.
        const std::size_t column = NumberColumn(static_cast<std::size_t>(set.Count()));
        CGeometrySetEnumerator members(&set);
        for (long index = 1; members.Next(); ++index) {
            const CGeometryMemberObject& member = members.Current();
            out << "  " << Padded(std::to_string(index), column) << Padded(KindName(member), 11)
                << DescribeValues(member) << "\n";
        }
        out << "bounds: " << BoundsText(set) << "\n";
    }
    out.Close();
    return kExitSuccess;
}

int RunShowGeoJson(const std::string& file, bool tessellate,
                   const std::optional<std::string>& tolerance) {
    // Read even when tessellate is false, so the option's text is checked either way.
    const double chord = ToleranceOf(tolerance);
    CGeometrySet set;
    const std::string name = zeph::Utf8FromUtf16(LoadGeometrySet(file, set));
    COutputFile out("-");
    WriteGeoJson(set, name, tessellate, chord, out);
    out.Close();
    return kExitSuccess;
}

int RunHit(const std::string& file, const std::vector<std::string>& point,
           const std::optional<std::string>& pointsFile, bool json,
           const std::optional<std::string>& tolerance, const std::optional<std::string>& only,
           bool count) {
    // Exactly one source of points is allowed. With neither, both sides are true; with both, both
    // sides are false; either way they are equal and the command is refused.
    if (point.empty() == !pointsFile) {
        throw UsageError("hit needs one point as X Y or a file of points with --points, not " +
                         std::string(point.empty() ? "neither" : "both"));
    }
    if (pointsFile && *pointsFile == "-" && file == "-") {
        throw UsageError("only one of the document and the points can come from standard input");
    }
    double argumentXy[2] = {0.0, 0.0};
    // Relies on point holding both X and Y whenever it is not empty.
    if (!point.empty()) {
        argumentXy[0] = ParseNumberArgument(point[0], "x");
        argumentXy[1] = ParseNumberArgument(point[1], "y");
    }
    const double chord = ToleranceOf(tolerance);
    const RelationshipFilter shown = only ? ParseRelationshipFilter(*only) : RelationshipFilter{};
    std::optional<CPointsFile> points;
    if (pointsFile) {
        points.emplace(*pointsFile);
    }
    CGeometrySet set;
    LoadGeometrySet(file, set);
    // Members are tessellated when first needed and kept within a budget in proportion to
    // the document; each point's answer goes out as soon as it is known.
    COutlineCache outlines(set, chord, OutlineBudget(InputSize(file)));
    outlines.ExpectQueries(points ? points->Count() : 1);
    COutputFile out("-");
    const std::size_t column = NumberColumn(outlines.Count());
    bool firstPoint = true;
    bool met = false;
    long long tested = 0;
    RelationshipCounts counts{};
    std::vector<std::pair<std::size_t, Relationship>> listed;
    // Runs once for each point, from the argument or from the points file, and keeps its running
    // state in the locals captured by reference: the totals, the exit status and whether a point
    // has been printed yet.
    const auto answer = [&](double x, double y) {
        ++tested;
        listed.clear();
        for (std::size_t m = 0; m < outlines.Count(); ++m) {
            const Relationship relationship = outlines.RelationshipToPoint(m, x, y);
            // Updated before the filter is applied, so the exit code does not depend on --only. A
            // point inside a member still counts as met under --only outside, and so does an
            // undetermined relationship.
            met = met || relationship != zeph::CPointStrip::PointOutside;
            if (shown.Holds(relationship)) {
                ++counts[RelationshipIndex(relationship)];
                listed.emplace_back(m, relationship);
            }
        }
        // With --only a point that holds none of the relationships asked for is left out.
        if (count || (only && listed.empty())) {
            // Returns before firstPoint changes, so a point that is left out cannot cause a comma
            // before the first one printed. With --count the tallies above have already been
            // updated; only the answer for the single point is suppressed.
            return;
        }
        if (json) {
            out << (firstPoint ? "\n  " : ",\n  ") << "{\"x\": " << JsonNumber(x)
                << ", \"y\": " << JsonNumber(y);
            // Without --only every member has an entry, so a position in "relationships"
            // identifies the member in the "members" list. A filter breaks that link, so "hits"
            // carries the number as well: the member at index 2 is written as a pair that starts
            // with 3.
            if (only) {
                out << ", \"hits\": [";
                for (std::size_t i = 0; i < listed.size(); ++i) {
                    out << (i == 0 ? "[" : ", [") << std::to_string(listed[i].first + 1) << ", \""
                        << RelationshipName(listed[i].second) << "\"]";
                }
            } else {
                out << ", \"relationships\": [";
                for (std::size_t i = 0; i < listed.size(); ++i) {
                    out << (i == 0 ? "\"" : ", \"") << RelationshipName(listed[i].second) << "\"";
                }
            }
            out << "]}";
        } else {
            out << "point (" << NumberText(x) << ", " << NumberText(y) << "), chord tolerance "
                << NumberText(chord) << ":\n";
            for (const auto& [m, relationship] : listed) {
                out << "  " << Padded(std::to_string(m + 1), column)
                    << Padded(KindName(outlines.Member(m)), 11) << RelationshipName(relationship)
                    << "\n";
            }
            // Reached only without --only, because under a filter an empty set leaves nothing
            // listed and the answer has already returned.
            if (outlines.Count() == 0) {
                out << "  (the set has no members)\n";
            }
        }
        firstPoint = false;
    };
    // Opens the object and the "points" array that the end of the function closes. With --count
    // neither is written, since WriteRelationshipCounts produces a complete object itself.
    if (json && !count) {
        out << "{\"tolerance\": " << JsonNumber(chord) << ", \"members\": [";
        for (std::size_t m = 0; m < outlines.Count(); ++m) {
            out << (m == 0 ? "" : ", ") << JsonString(KindName(outlines.Member(m)));
        }
        out << "], \"points\": [";
    }
    if (points) {
        points->ForEach(answer);
    } else {
        answer(argumentXy[0], argumentXy[1]);
    }
    if (count) {
        WriteRelationshipCounts(out, json, shown, counts, tested, outlines.Count(), chord);
    } else if (json) {
        // When no point was printed the array is still empty and closes on the same line.
        out << (firstPoint ? "]}\n" : "\n]}\n");
    }
    out.Close();
    // As grep answers: 0 when some point met a member, 1 when none did.
    return met ? kExitSuccess : kExitNoneMet;
}

int RunRender(const std::string& file, const std::string& out,
              const std::vector<std::string>& points, const std::optional<std::string>& pointsFile,
              const std::optional<std::string>& tolerance, const std::vector<std::string>& window,
              const CRenderHighlight& highlight) {
    if (pointsFile && *pointsFile == "-" && file == "-") {
        throw UsageError("only one of the document and the points can come from standard input");
    }
    double corners[4] = {0.0, 0.0, 0.0, 0.0};
    if (!window.empty()) {
        static constexpr const char* kCorners[] = {"window X1", "window Y1", "window X2",
                                                   "window Y2"};
        for (std::size_t i = 0; i < 4; ++i) {
            corners[i] = ParseNumberArgument(window[i], kCorners[i]);
        }
        // Written as negated comparisons so that a NaN corner is refused too, since every
        // comparison with NaN is false. Equal corners, such as X1 and X2 both 5, fail as well, so
        // the window always has a width and a height.
        if (!(corners[0] < corners[2]) || !(corners[1] < corners[3])) {
            throw UsageError("the window needs X1 < X2 and Y1 < Y2");
        }
    }
    const double chord = ToleranceOf(tolerance);
    // Holds x and y in turn, so entry i and i + 1 form one point for even i, and the number of
    // points is half the size.
    std::vector<double> argumentXy;
    for (const std::string& point : points) {
        double x = 0.0;
        double y = 0.0;
        ParsePointArgument(point, x, y);
        argumentXy.push_back(x);
        argumentXy.push_back(y);
    }
    std::optional<CPointsFile> filePoints;
    if (pointsFile) {
        filePoints.emplace(*pointsFile);
    }
    CGeometrySet set;
    const std::string name = zeph::Utf8FromUtf16(LoadGeometrySet(file, set));
    // Points are classified against the tessellation with the chosen tolerance, as hit does;
    // the picture draws each shape from a finer tessellation of its own.
    COutlineCache outlines(set, chord, OutlineBudget(InputSize(file)));
    CSvgPicture picture;
    if (!window.empty()) {
        picture.SetWindow(corners[0], corners[1], corners[2], corners[3]);
    }
    // Has to follow loading, because picking and selecting work on the members of the set. The
    // numbers it returns start at 1, like index in the loop below.
    const std::vector<long> highlighted = HighlightedMembers(set, highlight);
    CGeometrySetEnumerator members(&set);
    for (long index = 1; members.Next(); ++index) {
        picture.AddShape(members.Current(), index,
                         std::find(highlighted.begin(), highlighted.end(), index) !=
                             highlighted.end());
    }
    // The picture walks the points more than once (for its frame, for the room its numbers
    // leave them, to draw them) and has each one classified as it draws it.
    const std::size_t pointCount = argumentXy.size() / 2 + (filePoints ? filePoints->Count() : 0);
    outlines.ExpectQueries(pointCount);
    // The first function replays the points in the same order on each walk, arguments before the
    // file, and pointCount must match what it visits. Both functions capture locals by reference
    // and can still be called from picture.Write, so argumentXy, filePoints and outlines have to
    // live until that call is done.
    picture.AddPoints(
        pointCount,
        [&](const std::function<void(double, double)>& visit) {
            for (std::size_t i = 0; i < argumentXy.size(); i += 2) {
                visit(argumentXy[i], argumentXy[i + 1]);
            }
            if (filePoints) {
                filePoints->ForEach(visit);
            }
        },
        [&](double x, double y) {
            // Starts from outside, so a set without members gives that answer for every point. The
            // members' answers are then folded into the one relationship that the picture shows.
            auto relationship = zeph::CPointStrip::PointOutside;
            for (std::size_t m = 0; m < outlines.Count(); ++m) {
                relationship = Strongest(relationship, outlines.RelationshipToPoint(m, x, y));
            }
            return relationship;
        });
    // Opened only after the document is loaded and the highlight arguments are parsed, so a
    // failure in either leaves the file named by out untouched.
    COutputFile svg(out);
    std::string title = name + ": " + Counted(set.Count(), "member");
    if (!window.empty()) {
        title += ", window (" + NumberText(corners[0]) + ", " + NumberText(corners[1]) + ") to (" +
                 NumberText(corners[2]) + ", " + NumberText(corners[3]) + ")";
    }
    picture.Write(title, svg);
    svg.Close();
    // With "-" the picture itself goes to standard output, where this message would end up inside
    // the SVG.
    if (out != "-") {
        std::cout << "wrote a picture of " << Counted(set.Count(), "member") << " and "
                  << Counted(static_cast<long long>(pointCount), "point") << " to '" << out
                  << "'\n";
    }
    return kExitSuccess;
}

int RunMake(const std::vector<std::string>& shapes, const std::optional<std::string>& from,
            const std::string& out, const CSaveOptions& save) {
    if (shapes.empty() && !from) {
        throw UsageError("make needs SHAPE arguments or --from FILE");
    }
    // The arguments' usage errors are reported before the file is read.
    std::vector<ShapeValues> arguments;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        try {
            arguments.push_back(ParseShapeArgument(shapes[i]));
        } catch (const CToolError& error) {
            // Adds which argument failed, counted from 1, and turns any tool error from parsing
            // into a usage error.
            throw UsageError("shape argument " + std::to_string(i + 1) + " ('" + shapes[i] +
                             "'): " + error.what());
        }
    }
    // The file's members go into the set as they are read, then the arguments; the words
    // that name a shape in messages are made only for a message.
    CGeometrySet set;
    // An equal shape is reported but is not a failure: the earlier one stays and the command goes
    // on. The origin is passed as a function so that its text is built only when a message needs
    // it; it is called before add returns, so the references it captures are still valid.
    const auto add = [&set](const ShapeValues& values, const std::function<std::string()>& origin) {
        if (!set.Add(MakeShape(values))) {
            std::cerr << "zephsel: " << origin()
                      << " equals an earlier shape; a set holds it once\n";
        }
    };
    std::string name = "GeometrySet";
    if (from) {
        // The name read from the file replaces the default, which remains for a set made from
        // arguments alone.
        name = ReadShapeFile(*from, [&](ShapeValues&& values, std::size_t number) {
            add(values,
                [&] { return "member " + std::to_string(number) + " of " + DisplayName(*from); });
        });
    }
    // The arguments come after the file's members, so when the two are equal the argument is the
    // one reported. Parsing stored one entry per shape, so arguments[i] and shapes[i] belong
    // together.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        add(arguments[i],
            [&] { return "shape argument " + std::to_string(i + 1) + " ('" + shapes[i] + "')"; });
    }
    SaveGeometrySet(set, Utf16(name), out, save);
    if (out != "-") {
        std::cout << "wrote " << Counted(set.Count(), "member") << " to '" << out << "'\n";
    }
    return kExitSuccess;
}

int RunCombine(const std::string& operation, const std::string& a, const std::string& b,
               const std::string& out, const CSaveOptions& save) {
    if (a == "-" && b == "-") {
        throw UsageError("only one of the two documents can come from standard input");
    }
    CGeometrySet result;
    // The result keeps the first document's name whatever the operation is; the second document's
    // name is not used.
    const std::u16string name = LoadGeometrySet(a, result);
    // The second document needs a set of its own, because loading adds to the set it is given and
    // would merge the two before the operation is applied.
    CGeometrySet other;
    LoadGeometrySet(b, other);
    // Taken now because the operation changes result in place, and the closing message still needs
    // the size of the first set.
    const long before = result.Count();
    if (operation == "union") {
        result.Union(other);
    } else if (operation == "intersection") {
        result.Intersection(other);
    } else if (operation == "difference") {
        result.Difference(other);
    } else if (operation == "xor") {
        result.Xor(other);
    } else {
        // An unknown word is found after both documents are loaded but before saving, so nothing
        // is written.
        throw UsageError("unknown operation '" + operation +
                         "': use union, intersection, difference or xor");
    }
    SaveGeometrySet(result, name, out, save);
    if (out != "-") {
        std::cout << operation << " of " << before << " and " << other.Count()
                  << " members: " << Counted(result.Count(), "member") << ", written to '" << out
                  << "'\n";
    }
    return kExitSuccess;
}

} // namespace zephsel
