// zephsel pick and zephsel select: the library's scene index over a document's members.
#include "Commands.h"
#include "Members.h"
#include "OutputFile.h"
#include "ShapeArgument.h"
#include "Text.h"
#include "ToolError.h"

#include <ZephSelection/platform/StatusException.h>
#include <ZephSelection/select/SelectionIndex.h>
#include <ZephSelection/sets/GeometrySet.h>
#include <ZephSelection/shapes/GeometryRectangle.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zephsel {
namespace {

using zeph::CGeometryMemberObject;
using zeph::CGeometrySet;
using zeph::CSelectionIndex;

// The members of `set` in document order, still owned by the set.
std::vector<const CGeometryMemberObject*> MembersOf(const CGeometrySet& set) {
    // A member's position here is the key the selection index uses for it, which is why the
    // callers look members up as `members[key]`. The pointers are good only while `set` lives and
    // keeps its members.
    std::vector<const CGeometryMemberObject*> members;
    for (const CGeometryMemberObject& member : set) {
        members.push_back(&member);
    }
    return members;
}

// One line per chosen member, topmost first: its number (from 1, in document order), kind
// and values; or the JSON array of them.
void PrintMembers(COutputFile& out, const std::vector<const CGeometryMemberObject*>& members,
                  const std::vector<CSelectionIndex::Key>& keys, bool json) {
    // This branch finishes an object the caller has begun: RunPick and RunSelect write the opening
    // brace and their own fields, ending in a comma, and the closing brace comes from here.
    if (json) {
        out << "\"members\": [";
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The member's own object, with its number first.
            const std::string described = DescribeJson(*members[keys[i]]);
            // `substr(1)` cuts the opening brace off the member's own JSON so that the number can
            // go in front: key 0 with `{"kind": ...` becomes `{"number": 1, "kind": ...`. The
            // comma belongs to the separator before each later entry, so none trails.
            out << (i == 0 ? "\n  " : ",\n  ") << "{\"number\": " << std::to_string(keys[i] + 1)
                << ", " << described.substr(1);
        }
        // With no keys the array closes on the same line as `[]`; otherwise the bracket gets a
        // line of its own.
        out << (keys.empty() ? "]}\n" : "\n]}\n");
        return;
    }
    // The width comes from the size of the whole set, not from the chosen keys, so listings of one
    // document line up alike whatever was chosen.
    const std::size_t column = NumberColumn(members.size());
    for (const CSelectionIndex::Key key : keys) {
        out << "  " << Padded(std::to_string(key + 1), column)
            << Padded(KindName(*members[key]), 11) << DescribeValues(*members[key]) << "\n";
    }
}

// Runs `command` with every failure ending in kExitHitFailure (2), since 1 means "nothing
// matched".
template <class Command>
int AsGrepDoes(Command&& command) {
    // A normal return value passes through untouched, so kExitNoneMet from an empty result stays
    // distinct from a failure.
    try {
        return command();
    } catch (const CToolError& error) {
        // Only the message is carried over; the exit code the caught error came with is replaced.
        throw CToolError(kExitHitFailure, error.what());
    } catch (const zeph::CStatusException& error) {
        throw CToolError(kExitHitFailure, std::string("the library refused: ") + error.what());
    }
}

} // namespace

// The match is exact, so "Within" or an empty text ends in the usage error. RunSelect calls this
// before it loads a file, so a mistyped mode is reported first.
zeph::SelectionMode ParseSelectionMode(const std::string& mode) {
    if (mode == "within") {
        return zeph::SelectionMode::Within;
    }
    if (mode == "crossing") {
        return zeph::SelectionMode::Crossing;
    }
    if (mode == "bounds-within") {
        return zeph::SelectionMode::BoundsWithin;
    }
    if (mode == "bounds-crossing") {
        return zeph::SelectionMode::BoundsCrossing;
    }
    throw UsageError("--mode takes within, crossing, bounds-within or bounds-crossing, not '" +
                     mode + "'");
}

double ParsePickTolerance(const std::string& text) {
    const double tolerance = ParseNumberArgument(text, "tolerance");
    // Zero is allowed here, unlike in ParseToleranceArgument, and is also what RunPick uses when
    // no tolerance is given.
    if (tolerance < 0) {
        throw UsageError("tolerance '" + text + "' must not be negative");
    }
    return tolerance;
}

// Returns numbers counted from 1, in the order the index reports them. The index is built anew on
// each call, so asking for many points this way repeats that work for each.
std::vector<long> PickedMembers(const CGeometrySet& set, double x, double y, double tolerance,
                                bool topmostOnly) {
    CSelectionIndex index;
    index.Build(set);
    std::vector<long> numbers;
    index.Pick(x, y, tolerance, topmostOnly, [&numbers](CSelectionIndex::Key key) {
        // Keys count from 0 and printed member numbers from 1: key 0 is member 1.
        numbers.push_back(static_cast<long>(key) + 1);
    });
    return numbers;
}

// Works as PickedMembers does, with a region and a mode in place of a point and a tolerance.
std::vector<long> SelectedMembers(const CGeometrySet& set, const CGeometrySet& region,
                                  zeph::SelectionMode mode) {
    CSelectionIndex index;
    index.Build(set);
    std::vector<long> numbers;
    index.Select(region, mode, false, [&numbers](CSelectionIndex::Key key) {
        numbers.push_back(static_cast<long>(key) + 1);
    });
    return numbers;
}

int RunPick(const std::string& file, const std::string& xText, const std::string& yText,
            const std::optional<std::string>& toleranceText, bool topmostOnly, bool json) {
    return AsGrepDoes([&] {
        // The numbers are parsed before the document is loaded, so a bad argument is reported
        // without reading the file.
        const double x = ParseNumberArgument(xText, "x");
        const double y = ParseNumberArgument(yText, "y");
        const double tolerance = toleranceText ? ParsePickTolerance(*toleranceText) : 0.0;
        CGeometrySet set;
        LoadGeometrySet(file, set);
        CSelectionIndex index;
        index.Build(set);
        const std::vector<CSelectionIndex::Key> keys = index.Pick(x, y, tolerance, topmostOnly);
        // The output is opened only after loading and picking have succeeded, so a failure there
        // leaves no half-written listing.
        COutputFile out("-");
        if (json) {
            out << "{\"x\": " << JsonNumber(x) << ", \"y\": " << JsonNumber(y)
                << ", \"tolerance\": " << JsonNumber(tolerance) << ", ";
        } else {
            out << "point (" << NumberText(x) << ", " << NumberText(y) << "), tolerance "
                << NumberText(tolerance) << ": "
                << Counted(static_cast<long long>(keys.size()), "member") << "\n";
        }
        // The keys are positions in `set`, so the members must come from the same set the index
        // was built from.
        PrintMembers(out, MembersOf(set), keys, json);
        out.Close();
        // An empty result is still printed in full; only the exit code tells it apart.
        return keys.empty() ? kExitNoneMet : kExitSuccess;
    });
}

int RunSelect(const std::string& file, const std::vector<std::string>& rectangle,
              const std::optional<std::string>& regionFile, const std::string& modeText, bool json,
              const std::optional<std::string>& out) {
    return AsGrepDoes([&] {
        // The two sides are equal in both wrong cases: with neither given it is true == true, with
        // both given false == false.
        if (rectangle.empty() == !regionFile) {
            throw UsageError("select needs a region as --rect X1 Y1 X2 Y2 or --region FILE, not " +
                             std::string(rectangle.empty() ? "neither" : "both"));
        }
        // Standard input can be read through only once, so it cannot serve both loads below.
        if (regionFile && *regionFile == "-" && file == "-") {
            throw UsageError(
                "only one of the document and the region can come from standard input");
        }
        const zeph::SelectionMode mode = ParseSelectionMode(modeText);
        CGeometrySet region;
        if (!rectangle.empty()) {
            static constexpr const char* kCorners[] = {"X1", "Y1", "X2", "Y2"};
            double corners[4] = {0.0, 0.0, 0.0, 0.0};
            // A non-empty `rectangle` must hold four texts, as entries 0 to 3 are read. The
            // corner's name goes into the error, as in "Y1 'abc' is not a decimal number".
            for (std::size_t i = 0; i < 4; ++i) {
                corners[i] = ParseNumberArgument(rectangle[i], kCorners[i]);
            }
            (void)region.Add(std::make_unique<zeph::CGeometryRectangle>(corners[0], corners[1],
                                                                        corners[2], corners[3]));
        } else {
            LoadGeometrySet(*regionFile, region);
        }
        CGeometrySet set;
        // The document's name is kept so that a document written to `out` carries it too; the
        // region's name is not used.
        const std::u16string name = LoadGeometrySet(file, set);
        CSelectionIndex index;
        index.Build(set);
        const std::vector<CSelectionIndex::Key> keys = index.Select(region, mode);
        const std::vector<const CGeometryMemberObject*> members = MembersOf(set);
        if (out) {
            // The chosen members as a document of their own, in document order.
            std::vector<CSelectionIndex::Key> ordered = keys;
            // The index gives keys topmost first, while a document lists its members in stacking
            // order. Keys 4, 0, 2 are therefore written as 0, 2, 4; `keys` itself stays as it was.
            std::sort(ordered.begin(), ordered.end());
            // The new set takes clones, because the originals still belong to `set`.
            CGeometrySet chosen;
            for (const CSelectionIndex::Key key : ordered) {
                (void)chosen.Add(members[key]->CloneOwned());
            }
            // The document is written even when nothing was chosen, and then the exit code is
            // kExitNoneMet. No listing is printed on this path.
            SaveGeometrySet(chosen, name, *out);
            return keys.empty() ? kExitNoneMet : kExitSuccess;
        }
        COutputFile listing("-");
        if (json) {
            listing << "{\"mode\": " << JsonString(modeText)
                    << ", \"count\": " << std::to_string(keys.size()) << ", ";
        } else {
            listing << modeText << ": " << Counted(static_cast<long long>(keys.size()), "member")
                    << "\n";
        }
        PrintMembers(listing, members, keys, json);
        listing.Close();
        return keys.empty() ? kExitNoneMet : kExitSuccess;
    });
}

} // namespace zephsel
