/*
 * Turns a command line into one call of a Run... function, and the outcome of that call into an
 * exit code. RunTool sets up the CLI11 parser, and the Add...Command functions declare subcommands
 * whose callbacks store a closure in one shared `action` while the parser works. Once parsing has
 * succeeded, RunAction calls the closure and maps what it throws to a message and a code; RunTool
 * then checks that standard output accepted the report. Parser settings have to be made before the
 * subcommands are added, since CLI11 copies them into a subcommand when it is created. On Windows,
 * wmain converts the arguments to UTF-8 first.
 */
#include "Commands.h"
#include "HelpFormatter.h"
#include "ToolError.h"

#include <ZephSelection/Version.h>
#include <ZephSelection/platform/StatusException.h>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

using namespace zephsel;

// Ends without a line break because it closes the footers that use it. Texts placed before it,
// such as kNumberForms, bring their own "\n", and RunTool inserts one before kExitCodes.
constexpr const char* kDocuments =
    "Documents are UTF-16LE without byte-order mark, as the library writes them; a leading "
    "byte-order mark (FF FE) is accepted on input and never written. Use - for standard input "
    "or standard output where a file is expected.";

// Shown in the tool's general help. The numbers are spelled out here, so a change to the kExit...
// constants has to be repeated in this text and in the footers of hit, pick and select.
constexpr const char* kExitCodes =
    "Exit codes: 0 success, 1 a document or file error, 2 a usage error (an unknown option, a "
    "missing operand, a malformed shape or point argument); hit, pick and select answer as grep "
    "does (see zephsel hit --help).";

// Runs the chosen subcommand and turns what it throws into a message and an exit code.
int RunAction(const std::function<int()>& action) {
    // The action's own return value passes through untouched, which lets hit, pick and select
    // answer 1 for "nothing found" without an exception.
    try {
        return action();
    } catch (const CToolError& error) {
        // The error brings its own exit code, so the place that throws decides between a usage
        // error and a document error; nothing is reclassified here.
        std::fprintf(stderr, "zephsel: %s\n", error.what());
        return error.ExitCode();
    } catch (const zeph::CStatusException& error) {
        // An exception from the library has no exit code of the tool's, so it counts as a document
        // error. The added words tell the user that the library, not the tool, rejected the input.
        std::fprintf(stderr, "zephsel: the library refused: %s\n", error.what());
        return kExitDocument;
    } catch (const std::bad_alloc&) {
        // Prints a fixed text and builds no string, since another allocation could fail as well.
        std::fprintf(stderr, "zephsel: out of memory\n");
        return kExitDocument;
    }
}

// What the chosen subcommand runs once the command line is parsed.
using Action = std::function<int()>;

// Shared by show, hit and render, which tessellate. The --tolerance of pick has a text of its own,
// because there it is a distance from the outline and defaults to 0.
constexpr const char* kToleranceHelp =
    "Chord tolerance for tessellating circles, in drawing units (default 0.5)";

// Describes what an absent MODULE means; the choice itself is left to RunRegister, which receives
// an empty optional in that case.
constexpr const char* kModuleHelp =
    "The module to load (default: the ZephSelection library installed or built beside this "
    "tool)";

// Set as the footer of both register and unregister, in place of the tool's general footer about
// documents.
constexpr const char* kRegistryHelp =
    "The registry is the folder named by the environment variable ZEPH_REGISTRY, by default "
    "one in the user's data folder.";

// As an example of the rule described, %g writes 1234567 as 1.23457e+06, which reads back as
// 1234570, so that number needs the longer form unless --compact is given. The text ends in a line
// break because kDocuments follows it in the footers of make and combine.
constexpr const char* kNumberForms =
    "Numbers are written as C's %g writes them wherever that reads back as the same value, "
    "and otherwise with the fewest digits that do; --compact writes six significant digits "
    "throughout, and one line on standard error says how many values that changes.\n";

// The flags of a command that writes a document, choosing how its numbers are written.
void AddNumberFormFlags(CLI::App& command, CSaveOptions& save) {
    // The parser keeps a reference to `save` and writes through it during parsing, so `save` must
    // outlive this function. Both callers pass a member of an options struct that their callback
    // keeps alive.
    command.add_flag("--compact", save.compact,
                     "Write six significant digits (C's %g) for every number, as readers that "
                     "expect the compact form take it");
    // Independent of --compact: the parser accepts either flag, both or neither, and the whole
    // CSaveOptions goes on to the command.
    command.add_flag("--strict", save.strict,
                     "Fail, writing nothing, when the number form changes a value");
}

// Each Add...Command below declares one subcommand with options of its own, held by the
// subcommand's callback, and sets `action` to run it when the command line names it.

void AddDemoCommand(CLI::App& app, Action& action) {
    // Local to the function because nothing else needs the type; the closures know it through the
    // captured pointer. The other commands follow the same pattern.
    struct DemoOptions {
        std::string outDir = ".";
    };
    // Shared ownership keeps the struct alive after this function returns. The parser holds plain
    // references to its fields, and the callback stored in the subcommand holds the pointer, so
    // the fields are still there when parsing writes to them.
    auto options = std::make_shared<DemoOptions>();
    CLI::App* demo = app.add_subcommand(
        "demo", "Walk the library's typical path on a built-in example; write a selection "
                "document and an SVG picture");
    // Replaces the footer inherited from the tool, so the general text about documents and exit
    // codes is not repeated in this command's help.
    demo->footer("A circle, a rectangle and a polygon go into a geometry set; the tool prints "
                 "the set's bounds, writes the selection document, reads it back into a new "
                 "set, tessellates each member, classifies a grid of test points against each "
                 "ring and draws the shapes and the classified points.");
    // capture_default_str reads the field at this moment to show it in the help, so the "." has to
    // be in place before the option is declared.
    demo->add_option("--out", options->outDir, "Folder for zephsel-demo.xml and zephsel-demo.svg")
        ->type_name("DIR")
        ->capture_default_str();
    // Two steps: the outer lambda runs inside app.parse and merely stores the inner one, which
    // RunAction calls later. Work therefore starts after the whole command line has been accepted,
    // and its exceptions reach RunAction instead of passing through the parser. `action` is
    // captured by reference and must live through parsing; `options` is copied into the inner
    // lambda, so the values stay available to it.
    demo->callback([options, &action] { action = [options] { return RunDemo(options->outDir); }; });
}

// The dependent options form a chain: --tolerance needs --tessellate, which needs --geojson. So
// "show a.xml --tolerance 0.1" is refused during parsing, while "show a.xml --geojson --tessellate
// --tolerance 0.1" goes through.
void AddShowCommand(CLI::App& app, Action& action) {
    struct ShowOptions {
        std::string file;
        bool json = false;
        bool geojson = false;
        bool tessellate = false;
        // Stays empty when the option is absent, so the default is chosen further on. It is kept
        // as text, which means the parser does not judge whether it is a number.
        std::optional<std::string> tolerance;
    };
    auto options = std::make_shared<ShowOptions>();
    CLI::App* show = app.add_subcommand(
        "show", "Print each member with its kind and values, in document order, and the set's "
                "bounds");
    show->add_option("FILE", options->file, "Selection document, or - for standard input")
        ->required();
    CLI::Option* json = show->add_flag("--json", options->json, "Print one JSON object instead");
    CLI::Option* geojson = show->add_flag(
        "--geojson", options->geojson,
        "Print one GeoJSON FeatureCollection instead, a feature per member with its number and "
        "kind as properties");
    // CLI11 records an exclusion on both options, so one call covers either order on the command
    // line.
    json->excludes(geojson);
    // needs() returns the flag itself, which is kept so that --tolerance can depend on it in turn.
    CLI::Option* tessellate =
        show->add_flag("--tessellate", options->tessellate,
                       "With --geojson, write each circle as its tessellated ring (a Polygon) "
                       "rather than as a Point with a \"radius\" property")
            ->needs(geojson);
    // Without --tessellate a circle is written as a Point with its radius, where a chord tolerance
    // would have no effect; the dependency turns such a call into a usage error.
    show->add_option("--tolerance", options->tolerance, kToleranceHelp)
        ->type_name("T")
        ->needs(tessellate);
    // The first literal is made a std::string because two character pointers cannot be joined with
    // +. The other footers do the same.
    show->footer(std::string("GeoJSON holds polygons and rectangles as Polygons of one closed "
                             "ring, polylines as LineStrings and circles as Points.\n") +
                 kDocuments);
    // --json and --geojson exclude each other, so the GeoJSON branch does not need to look at
    // `json`, and RunShow is reached only without --geojson.
    show->callback([options, &action] {
        action = [options] {
            return options->geojson
                       ? RunShowGeoJson(options->file, options->tessellate, options->tolerance)
                       : RunShow(options->file, options->json);
        };
    });
}

// Differs from the other commands in translating errors itself: exit status 1 is an answer here,
// so a failure must not end with the code that RunAction would give it.
void AddHitCommand(CLI::App& app, Action& action) {
    struct HitOptions {
        std::string file;
        // Optional, unlike the coordinates of pick, because the points may come from --points
        // instead.
        std::optional<std::string> x;
        std::optional<std::string> y;
        std::optional<std::string> pointsFile;
        bool json = false;
        std::optional<std::string> tolerance;
        std::optional<std::string> only;
        bool count = false;
    };
    auto options = std::make_shared<HitOptions>();
    CLI::App* hit = app.add_subcommand(
        "hit", "Print the relationship of points to each member's tessellated outline");
    hit->add_option("FILE", options->file, "Selection document, or - for standard input")
        ->required();
    // Operands are filled in the order of declaration, FILE, X, Y. "hit a.xml 3" therefore sets X
    // and leaves Y empty, the case that the action tests for.
    hit->add_option("X", options->x, "x of the point");
    hit->add_option("Y", options->y, "y of the point");
    hit->add_option("--points", options->pointsFile,
                    "Test the points of this file instead, one \"X Y\" a line, or - for "
                    "standard input")
        ->type_name("FILE");
    hit->add_flag("--json", options->json, "Print one JSON object instead");
    hit->add_option("--tolerance", options->tolerance, kToleranceHelp)->type_name("T");
    // Taken as one word with commas inside, such as "inside,edge"; splitting it and checking the
    // names is left to RunHit.
    hit->add_option("--only", options->only,
                    "Print only these relationships, and only the points that hold one: "
                    "inside, edge, vertex, outside, undetermined, separated by commas")
        ->type_name("LIST");
    hit->add_flag("--count", options->count,
                  "Print how many point and member pairs hold each relationship instead");
    // This text and the translation of errors in the action below describe the same contract, so
    // they have to change together.
    hit->footer(std::string("A relationship is inside, outside, on edge, on vertex, or "
                            "undetermined for a point inside an open outline (a polyline).\n"
                            "Exit status, as grep gives it: 0 when some point is not outside "
                            "every member, 1 when each point is outside all of them, 2 on an "
                            "error of any kind.\n") +
                kDocuments);
    hit->callback([options, &action] {
        action = [options] {
            // Y cannot be given without X, since X is filled first, so this one test finds an
            // incomplete point. It stands outside the try block, and its usage error reaches
            // RunAction with its own exit code.
            if (options->x && !options->y) {
                throw UsageError("the point's Y is missing");
            }
            // Holds either no strings or exactly two. Empty tells RunHit that the command line
            // gave no point.
            std::vector<std::string> point;
            if (options->x) {
                point = {*options->x, *options->y};
            }
            // Exit status 1 answers "no point met a member", so every failure ends with 2.
            try {
                return RunHit(options->file, point, options->pointsFile, options->json,
                              options->tolerance, options->only, options->count);
            } catch (const CToolError& error) {
                // Throws the same message again with another code. RunAction still does the
                // printing, so the "zephsel: " prefix appears once.
                throw CToolError(kExitHitFailure, error.what());
            } catch (const zeph::CStatusException& error) {
                // Repeats the words that RunAction puts before a library error, because after this
                // conversion RunAction sees a CToolError and would leave them out.
                throw CToolError(kExitHitFailure,
                                 std::string("the library refused: ") + error.what());
            } catch (const std::bad_alloc&) {
                // Reported on the spot rather than thrown again, as a new CToolError would need
                // memory for its message.
                std::fprintf(stderr, "zephsel: out of memory\n");
                return kExitHitFailure;
            }
        };
    });
}

// Gathers three independent groups of settings: test points, the visible window and the
// highlighted members. Numbers stay text throughout and are interpreted by RunRender.
void AddRenderCommand(CLI::App& app, Action& action) {
    struct RenderOptions {
        std::string file;
        std::string out;
        std::vector<std::string> points;
        std::optional<std::string> pointsFile;
        std::optional<std::string> tolerance;
        std::vector<std::string> window;
        // The parser writes straight into the fields of this nested struct, and RunRender receives
        // it whole. A new highlight option needs a field there and a declaration here, but no
        // further parameter.
        CRenderHighlight highlight;
    };
    auto options = std::make_shared<RenderOptions>();
    CLI::App* render = app.add_subcommand(
        "render", "Write an SVG picture of the selection and of classified test points");
    render->add_option("FILE", options->file, "Selection document, or - for standard input")
        ->required();
    render->add_option("-o,--output", options->out, "SVG file to write, or - for standard output")
        ->type_name("FILE")
        ->required();
    // A vector collects the values of repeated options: "--point 1,2 --point 3,4" gives {"1,2",
    // "3,4"}. The comma keeps a point in one word.
    render->add_option("--point", options->points, "A test point X,Y (repeat for more)")
        ->type_name("X,Y");
    render
        ->add_option("--points", options->pointsFile,
                     "Test the points of this file too, one \"X Y\" a line, or - for standard "
                     "input")
        ->type_name("FILE");
    render->add_option("--tolerance", options->tolerance, kToleranceHelp)->type_name("T");
    // expected(4) makes the parser refuse a shorter list, so "--window 0 0 10" is a usage error.
    // An empty vector means that the option was not given.
    render
        ->add_option("--window", options->window,
                     "Draw only the part of the drawing from (X1, Y1) to (X2, Y2), drawing units")
        ->expected(4)
        ->type_name("X1 Y1 X2 Y2");
    render
        ->add_option("--pick", options->highlight.pick,
                     "Highlight the members that hold the point X,Y, as pick chooses them")
        ->type_name("X,Y");
    render
        ->add_option("--pick-tolerance", options->highlight.pickTolerance,
                     "Distance from an outline within which --pick still holds, drawing units "
                     "(default 0)")
        ->type_name("T");
    // The option is kept in a variable because --mode below depends on it.
    CLI::Option* select =
        render
            ->add_option("--select", options->highlight.select,
                         "Highlight the members that a selection with the rectangle from "
                         "(X1, Y1) to (X2, Y2) chooses")
            ->expected(4)
            ->type_name("X1 Y1 X2 Y2");
    // The default shown in the help is the one CRenderHighlight starts with. A default does not
    // count as given, so needs(select) objects when the user writes --mode without --select, not
    // on every run.
    render
        ->add_option("--mode", options->highlight.mode,
                     "How --select compares: within, crossing, bounds-within or bounds-crossing")
        ->type_name("MODE")
        ->capture_default_str()
        ->needs(select);
    render->footer(std::string("The picture has y pointing up and axes in drawing units; it "
                               "draws each shape round and smooth at any scale, with its number "
                               "and a title (kind and values) shown on hover, and each point in "
                               "the colour of its strongest relationship to any member (on "
                               "vertex, on edge, inside, undetermined, outside), classified "
                               "against the tessellation with the chord tolerance. Shapes whose "
                               "boxes overlap or touch differ in colour; markers shrink as points "
                               "grow many, and more than 1000 are drawn below the outlines. The "
                               "legend names at most 20 shapes by number, kind and size, those "
                               "it cannot draw first.\n") +
                   kDocuments);
    // `points` and `pointsFile` are both handed on, since render accepts the two sources together.
    render->callback([options, &action] {
        action = [options] {
            return RunRender(options->file, options->out, options->points, options->pointsFile,
                             options->tolerance, options->window, options->highlight);
        };
    });
}

// Used for the help of select; render spells the same four words in its own text, so a change to
// the list concerns both. The parser is given no check for them, and the word reaches RunSelect or
// RunRender as typed.
constexpr const char* kModes = "within, crossing, bounds-within or bounds-crossing";

// X and Y are required here, as pick has no option to read points from a file; the action
// therefore needs no test for an incomplete point.
void AddPickCommand(CLI::App& app, Action& action) {
    struct PickOptions {
        std::string file;
        std::string x;
        std::string y;
        // An empty optional stands for "not given", which the help describes as a distance of 0.
        std::optional<std::string> tolerance;
        bool topmost = false;
        bool json = false;
    };
    auto options = std::make_shared<PickOptions>();
    CLI::App* pick = app.add_subcommand(
        "pick", "Print the members that hold a point, topmost (last in the document) first");
    pick->add_option("FILE", options->file, "Selection document, or - for standard input")
        ->required();
    pick->add_option("X", options->x, "x of the point")->required();
    pick->add_option("Y", options->y, "y of the point")->required();
    pick->add_option("--tolerance", options->tolerance,
                     "Distance from an outline within which the point still picks, in drawing "
                     "units (default 0)")
        ->type_name("T");
    pick->add_flag("--topmost", options->topmost, "Print only the topmost member that holds it");
    pick->add_flag("--json", options->json, "Print one JSON object instead");
    pick->footer(std::string("A circle, rectangle or polygon holds the point when it lies "
                             "inside (polygons by the even-odd rule) or within the tolerance of "
                             "the outline, by Euclidean distance; a polyline when it lies within "
                             "the tolerance of a segment. Circles are tested on their centre and "
                             "radius, not on a tessellation. Members are numbered from 1 in "
                             "document order; later ones lie above earlier ones.\n"
                             "Exit status, as grep gives it: 0 when some member holds the "
                             "point, 1 when none does, 2 on an error of any kind.\n") +
                 kDocuments);
    pick->callback([options, &action] {
        action = [options] {
            return RunPick(options->file, options->x, options->y, options->tolerance,
                           options->topmost, options->json);
        };
    });
}

// The region comes from one of two sources, and the result goes to one of two places. The parser
// refuses both sources at once, and it refuses --json together with --output.
void AddSelectCommand(CLI::App& app, Action& action) {
    struct SelectOptions {
        std::string file;
        std::vector<std::string> rectangle;
        std::optional<std::string> region;
        // Has no default, unlike the mode of render: --mode is required, so the user states how
        // members compare.
        std::string mode;
        bool json = false;
        std::optional<std::string> out;
    };
    auto options = std::make_shared<SelectOptions>();
    CLI::App* select = app.add_subcommand(
        "select", "Print the members that a rubber band or a region selects, topmost first");
    select->add_option("FILE", options->file, "Selection document, or - for standard input")
        ->required();
    CLI::Option* rectangle =
        select
            ->add_option("--rect", options->rectangle,
                         "Select with the rectangle from (X1, Y1) to (X2, Y2), drawing units")
            ->expected(4)
            ->type_name("X1 Y1 X2 Y2");
    CLI::Option* region =
        select
            ->add_option("--region", options->region,
                         "Select with the union of the shapes of this selection document, or - "
                         "for standard input")
            ->type_name("REGION.xml");
    // Excludes in both directions. When neither option is given, the parser raises no objection
    // and RunSelect receives an empty vector and an empty optional.
    rectangle->excludes(region);
    select->add_option("--mode", options->mode, std::string("How members compare: ") + kModes)
        ->type_name("MODE")
        ->required();
    // Kept in a variable for the exclusion below: --json chooses the form of the listing, while
    // --output replaces the listing with a document.
    CLI::Option* json = select->add_flag("--json", options->json, "Print one JSON object instead");
    select
        ->add_option("-o,--output", options->out,
                     "Write the selected members, in document order, as a document to this file "
                     "(or - for standard output) instead of listing them")
        ->type_name("OUT")
        ->excludes(json);
    select->footer(
        std::string("within: the whole member lies inside the region (a window selection); "
                    "crossing: the member touches or overlaps it (a crossing selection); "
                    "bounds-within and bounds-crossing: the same with the bounding boxes of the "
                    "member and of the region's shapes. A region of several shapes is their "
                    "union; a member lies within it when it lies inside one of them.\n"
                    "Exit status, as grep gives it: 0 when some member is selected, 1 when none "
                    "is, 2 on an error of any kind.\n") +
        kDocuments);
    select->callback([options, &action] {
        action = [options] {
            return RunSelect(options->file, options->rectangle, options->region, options->mode,
                             options->json, options->out);
        };
    });
}

// Neither source of shapes is required by the parser, so make can be started with SHAPE operands,
// with --from, or with both, in which case the help promises the shapes of the file first.
void AddMakeCommand(CLI::App& app, Action& action) {
    struct MakeOptions {
        std::vector<std::string> shapes;
        std::optional<std::string> from;
        std::string out;
        CSaveOptions save;
    };
    auto options = std::make_shared<MakeOptions>();
    CLI::App* make =
        app.add_subcommand("make", "Write a selection document holding the given shapes, in order");
    // An operand bound to a vector takes several words, and their order is kept, which matters
    // because members are numbered in document order. Each shape is a single word without spaces,
    // such as circle:0,0,5.
    make->add_option("SHAPE", options->shapes,
                     "circle:X,Y,R, rect:X1,Y1,X2,Y2, polygon:X,Y,X,Y,X,Y,... (3 or more "
                     "vertices, a closing one dropped) or polyline:X,Y,X,Y,... (2 or more)");
    make->add_option("--from", options->from,
                     "Read shapes first from this JSON file, in the form show --json prints "
                     "or as GeoJSON, or - for standard input")
        ->type_name("FILE");
    make->add_option("-o,--output", options->out, "Document to write, or - for standard output")
        ->type_name("FILE")
        ->required();
    // Binds the flags to the `save` inside the shared struct, not to a copy, so the values set
    // during parsing are the ones RunMake gets.
    AddNumberFormFlags(*make, options->save);
    make->footer(std::string(kNumberForms) + kDocuments);
    make->callback([options, &action] {
        action = [options] {
            return RunMake(options->shapes, options->from, options->out, options->save);
        };
    });
}

// The order of the operands matters: difference depends on it, and the result takes the name of
// the set element from A.
void AddCombineCommand(CLI::App& app, Action& action) {
    struct CombineOptions {
        std::string operation;
        std::string first;
        std::string second;
        std::string out;
        CSaveOptions save;
    };
    auto options = std::make_shared<CombineOptions>();
    CLI::App* combine = app.add_subcommand(
        "combine", "Combine two documents with a set operation and write the result");
    // The check makes the parser itself reject another word, so the mistake ends as a usage error
    // before either document is opened.
    combine->add_option("OPERATION", options->operation, "union, intersection, difference or xor")
        ->required()
        ->check(CLI::IsMember({"union", "intersection", "difference", "xor"}));
    combine->add_option("A", options->first, "First document, or - for standard input")->required();
    combine->add_option("B", options->second, "Second document, or - for standard input")
        ->required();
    combine->add_option("-o,--output", options->out, "Document to write, or - for standard output")
        ->type_name("FILE")
        ->required();
    AddNumberFormFlags(*combine, options->save);
    combine->footer(std::string("Members compare by value; the result keeps the name of A's "
                                "set element.\n") +
                    kNumberForms + kDocuments);
    // Passes the operation on as its word; after the check above it is one of the four listed.
    combine->callback([options, &action] {
        action = [options] {
            return RunCombine(options->operation, options->first, options->second, options->out,
                              options->save);
        };
    });
}

// Declares "register", or "unregister" when `unregister`: both load a module and call one of
// its entry points.
void AddRegisterCommand(CLI::App& app, Action& action, bool unregister) {
    struct RegisterOptions {
        std::optional<std::string> module;
    };
    // RunTool calls this function twice, and each call makes a struct of its own, so the two
    // subcommands do not share a MODULE value.
    auto options = std::make_shared<RegisterOptions>();
    CLI::App* registration =
        unregister ? app.add_subcommand("unregister",
                                        "Load the module and call its unregistration entry point")
                   : app.add_subcommand("register",
                                        "Load the module and call its registration entry point, "
                                        "which registers its type library");
    registration->add_option("MODULE", options->module, kModuleHelp);
    registration->footer(kRegistryHelp);
    // `unregister` is captured by value because it is a parameter, gone by the time the callback
    // runs; `action` belongs to RunTool and is still alive then.
    registration->callback([options, unregister, &action] {
        action = [options, unregister] { return RunRegister(options->module, unregister); };
    });
}

void AddTypelibCommand(CLI::App& app, Action& action) {
    struct TypelibOptions {
        std::optional<std::string> library;
    };
    auto options = std::make_shared<TypelibOptions>();
    CLI::App* typelib =
        app.add_subcommand("typelib", "Print the interfaces that a type library describes");
    // Not required: without FILE the optional stays empty, and RunTypelib picks the module named
    // in the help.
    typelib->add_option("FILE", options->library,
                        "A type library file, or a module carrying one (default: the module "
                        "beside this tool)");
    // Without a footer of its own it would show the tool's, which speaks of documents and of
    // "-" for standard input; typelib reads neither.
    typelib->footer("FILE is a file on disk: a type library cannot come from standard input.");
    typelib->callback(
        [options, &action] { action = [options] { return RunTypelib(options->library); }; });
}

// Runs the tool on the arguments `argv` (UTF-8); returns its exit code.
int RunTool(int argc, char** argv) {
#ifdef _WIN32
    // Documents pass through the standard streams as bytes, and the text the tool prints is
    // the same on every system: no line-end translation.
    _setmode(_fileno(stdin), _O_BINARY);
    // In text mode every 0A byte would be written as 0D 0A. A UTF-16LE line feed is the bytes 0A
    // 00, so it would become 0D 0A 00 and shift all following code units by one byte. The modes
    // are set before anything is read or printed.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif

    // The explicit name keeps the help the same however the program file is called; without it
    // CLI11 would take the name from argv[0].
    CLI::App app("Make, inspect, test, picture and combine selection documents, and "
                 "register the ZephSelection module.",
                 "zephsel");
    // Set before the subcommands are added: CLI11 copies the formatter, the footer and the choice
    // about Windows-style options when it creates a subcommand, so a later change would not reach
    // them.
    app.formatter(std::make_shared<CHelpFormatter>());
    // Options are written "-x" and "--name" everywhere; on Windows "/path" stays a path.
    app.allow_windows_style_options(false);
    // The library is a file of its own, which may be of another release than the tool.
    app.set_version_flag("--version",
                         std::string("zephsel " ZEPHSEL_VERSION "\nZephSelection library ") +
                             zeph::LibraryVersion());
    // Exactly one subcommand must be named. This is what guarantees that `action` has been filled
    // when parse returns normally; calling an empty std::function would throw.
    app.require_subcommand(1);
    // Inherited by the subcommands, each of which then sets a footer of its own.
    app.footer(std::string(kDocuments) + "\n" + kExitCodes);

    // Lives in this function because the callbacks hold a reference to it, and they run during
    // app.parse below.
    Action action;
    AddDemoCommand(app, action);
    AddShowCommand(app, action);
    AddHitCommand(app, action);
    AddPickCommand(app, action);
    AddSelectCommand(app, action);
    AddRenderCommand(app, action);
    AddMakeCommand(app, action);
    AddCombineCommand(app, action);
    AddRegisterCommand(app, action, false);
    // The same declaration with the flag turned, which gives the subcommand "unregister".
    AddRegisterCommand(app, action, true);
    AddTypelibCommand(app, action);

    // CLI11 also throws for --help and --version, with exit code 0, so the handler deals with
    // successful requests as well as with errors.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // A first word that is neither a subcommand nor a request for help or the version
        // would otherwise be reported as a missing subcommand.
        if (argc > 1 && error.get_exit_code() != 0) {
            // Passing an empty filter to get_subcommands yields all declared subcommands, whereas
            // the call without arguments further down yields those found on the command line. For
            // "zephsel shwo a.xml" no name matches and the message is "unknown subcommand 'shwo'";
            // for "zephsel show" the name matches and the parser's own message about FILE is used.
            // With no arguments at all this block is skipped, as there is no argv[1] to name.
            bool known = false;
            for (const CLI::App* subcommand : app.get_subcommands({})) {
                known = known || subcommand->get_name() == argv[1];
            }
            if (!known) {
                std::fprintf(stderr, "zephsel: unknown %s '%s'; see zephsel --help\n",
                             argv[1][0] == '-' ? "option" : "subcommand", argv[1]);
                return kExitUsage;
            }
        }
        // Help and version requests end the run successfully and print to standard output;
        // every other parse error is a usage error, whatever code the parser itself would
        // give, reported in the tool's own form.
        if (error.get_exit_code() == 0) {
            // Lets CLI11 print the requested text. Its return value is the error's exit code,
            // already known to be 0.
            app.exit(error);
            return kExitSuccess;
        }
        // Points the user to the closest help: an error within show ends in "see zephsel show
        // --help", one before any subcommand in "see zephsel --help".
        std::string command = "zephsel";
        for (const CLI::App* subcommand : app.get_subcommands()) {
            command += " " + subcommand->get_name();
        }
        std::fprintf(stderr, "zephsel: %s; see %s --help\n", error.what(), command.c_str());
        return kExitUsage;
    }
    // The code is held back instead of returned at once, because the flush that follows can still
    // turn success into failure.
    const int code = RunAction(action);
    // Standard output is buffered: a full disk may show only when it is flushed, and a run whose
    // report was lost has not done what was asked.
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    // ferror also catches a write that failed earlier, even if the last flush succeeds. Only
    // success is replaced; a nonzero code from the action is returned as it is.
    if (!written && code == kExitSuccess) {
        std::fprintf(stderr, "zephsel: cannot write standard output: %s\n", std::strerror(errno));
        return kExitDocument;
    }
    return code;
}

} // namespace

#ifdef _WIN32
// The system hands the arguments over in UTF-16; the tool takes them in UTF-8, which keeps
// every character of a file name whatever the ANSI code page (an unpaired surrogate becomes
// U+FFFD).
int wmain(int argc, wchar_t** wideArgv) {
    // Owns the converted text. It is filled completely before any pointer into it is taken,
    // because push_back can move the strings, and a short string keeps its characters inside the
    // object itself.
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], -1, nullptr, 0, nullptr, nullptr);
        // A failed measurement returns 0; the one zero byte kept then makes the argument an empty
        // string, and the second call, given size 0, writes nothing.
        std::string argument(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
        WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], -1, argument.data(), size, nullptr, nullptr);
        // Cuts off the terminator that was counted in the size, 3 back to 2 for "ab", so the
        // string's length matches its text.
        argument.resize(std::strlen(argument.c_str()));
        arguments.push_back(std::move(argument));
    }
    // The pointers refer to the strings in `arguments`, which must not be changed or destroyed
    // until RunTool returns.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // Standard C++ promises that argv[argc] is null, and the parser is given the same layout here.
    // The extra entry is not counted in argc.
    argv.push_back(nullptr);
    return RunTool(argc, argv.data());
}
#else
// Other systems already pass the arguments as bytes, so they are handed on without conversion.
int main(int argc, char** argv) {
    return RunTool(argc, argv);
}
#endif
