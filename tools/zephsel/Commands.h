#pragma once

#include "Document.h"

#include <ZephSelection/select/SelectionPredicates.h>

#include <optional>
#include <string>
#include <vector>

namespace zephsel {

/// Runs the built-in example in the folder `outDir` (made when missing): builds a set of a
/// circle, a rectangle and a polygon, prints its bounds, writes and reads back the document,
/// tessellates, classifies a grid of points and writes the SVG picture. Returns the exit code.
int RunDemo(const std::string& outDir);

/// Prints each member of the document `file` with its kind and values, in document order, and
/// the set's bounds; as one JSON object when `json`. Returns the exit code.
int RunShow(const std::string& file, bool json);

/// Prints the document `file` as one GeoJSON FeatureCollection, a feature per member, with
/// each circle as its ring tessellated with the chord tolerance `tolerance` when `tessellate`.
/// Returns the exit code.
int RunShowGeoJson(const std::string& file, bool tessellate,
                   const std::optional<std::string>& tolerance);

/// Prints the relationship of each point to each member's tessellated outline: of the point
/// `point` (its x and y as given) when it is not empty, else of the points in the file
/// `pointsFile`; as one JSON object when `json`. `only` (comma-separated words of inside,
/// edge, vertex, outside and undetermined) keeps just those relationships, and the points that
/// hold one; `count` prints how many point and member pairs hold each relationship instead.
/// Returns 0 when some point is not outside every member, kExitNoneMet when none is.
int RunHit(const std::string& file, const std::vector<std::string>& point,
           const std::optional<std::string>& pointsFile, bool json,
           const std::optional<std::string>& tolerance, const std::optional<std::string>& only,
           bool count);

/// Prints the members of the document `file` that hold the point (`x`, `y`) (number texts as
/// given): inside them or within `tolerance` drawing units of their outlines (0 when not
/// given), topmost (last in the document) first; only the topmost with `topmostOnly`; as one
/// JSON object when `json`. Returns 0 when some member holds the point, kExitNoneMet when none
/// does; every error ends with kExitHitFailure.
int RunPick(const std::string& file, const std::string& x, const std::string& y,
            const std::optional<std::string>& tolerance, bool topmostOnly, bool json);

/// Prints the members of the document `file` that meet the region as `mode` ("within",
/// "crossing", "bounds-within" or "bounds-crossing") asks, topmost first: the rectangle of the
/// four number texts `rectangle`, or the union of the shapes of the document `regionFile`; as
/// one JSON object when `json`; or, when `out` is given, writes them as a document in their
/// document order instead. Returns 0 when some member was selected, kExitNoneMet when none
/// was; every error ends with kExitHitFailure.
int RunSelect(const std::string& file, const std::vector<std::string>& rectangle,
              const std::optional<std::string>& regionFile, const std::string& mode, bool json,
              const std::optional<std::string>& out);

/// The selection mode that `mode` names; throws a usage error for another word.
zeph::SelectionMode ParseSelectionMode(const std::string& mode);

/// A pick tolerance: a finite number, 0 or more; throws a usage error otherwise.
double ParsePickTolerance(const std::string& text);

/// The numbers (from 1) of the members of `set` that hold the point, topmost first.
std::vector<long> PickedMembers(const zeph::CGeometrySet& set, double x, double y, double tolerance,
                                bool topmostOnly);

/// The numbers (from 1) of the members of `set` that meet `region` as `mode` asks.
std::vector<long> SelectedMembers(const zeph::CGeometrySet& set, const zeph::CGeometrySet& region,
                                  zeph::SelectionMode mode);

/// The members a picture highlights: those holding the point `pick` ("X,Y", within
/// `pickTolerance`), and those meeting the rectangle `select` (four number texts) as `mode`
/// asks. Empty texts highlight nothing.
struct CRenderHighlight {
    std::string pick;
    std::optional<std::string> pickTolerance;
    std::vector<std::string> select;
    std::string mode = "crossing";
};

/// Writes an SVG picture of the document `file` to `out`, with the points `points` ("X,Y")
/// and then those of the file `pointsFile` drawn in the colour of their relationship to the
/// members; only the part from (X1, Y1) to (X2, Y2) when `window` holds those four numbers;
/// with the members that `highlight` chooses drawn stronger than the others.
int RunRender(const std::string& file, const std::string& out,
              const std::vector<std::string>& points, const std::optional<std::string>& pointsFile,
              const std::optional<std::string>& tolerance, const std::vector<std::string>& window,
              const CRenderHighlight& highlight = {});

/// Writes a document holding the shapes of the JSON file `from`, when given, then the shapes
/// `shapes` (shape arguments) to `out`, its numbers as `save` chooses.
int RunMake(const std::vector<std::string>& shapes, const std::optional<std::string>& from,
            const std::string& out, const CSaveOptions& save);

/// Combines the documents `a` and `b` with `operation` ("union", "intersection",
/// "difference" or "xor") and writes the result, named as `a`'s set, to `out`, its numbers as
/// `save` chooses.
int RunCombine(const std::string& operation, const std::string& a, const std::string& b,
               const std::string& out, const CSaveOptions& save);

/// Loads the module `module` (default: the one beside the tool) and calls its registration
/// entry point, or its unregistration entry point when `unregister`, printing the status.
int RunRegister(const std::optional<std::string>& module, bool unregister);

/// Prints the interfaces that the type library in `file` (default: the module beside the
/// tool) describes.
int RunTypelib(const std::optional<std::string>& file);

} // namespace zephsel
