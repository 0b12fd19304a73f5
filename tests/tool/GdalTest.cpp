// GeoJSON against GDAL, a client the project did not write: ogrinfo reads what show --geojson
// writes, and shapefiles that ogr2ogr makes come back through ogr2ogr's GeoJSON into members.
#include "ZephselTest.h"

#include <string>
#include <vector>

namespace {

using namespace zephsel::test;

class GdalTest : public ZephselTest {
protected:
    // Runs GDAL's `program` with `args`; a "%name" argument is a path in the test's folder.
    RunResult Gdal(const char* program, std::vector<std::string> args) const {
        for (std::string& arg : args) {
            if (!arg.empty() && arg[0] == '%') {
                arg = Here(arg.substr(1));
            }
        }
        args.insert(args.begin(), program);
        return RunProgram(args);
    }

    // Turns the GeoJSON `json` into a shapefile with ogr2ogr, that into GeoJSON again, and
    // that into a document with make --from; returns what show --json prints of it.
    std::string ThroughShapefile(const std::string& json) const {
        WriteFile(Here("source.geojson"), json);
        RunResult result =
            Gdal(ZEPH_OGR2OGR, {"-f", "ESRI Shapefile", "%layer.shp", "%source.geojson"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        result = Gdal(ZEPH_OGR2OGR, {"-f", "GeoJSON", "%layer.geojson", "%layer.shp"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        result = Run({"make", "--from", "%layer.geojson", "-o", "%layer.xml"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        return Run({"show", "--json", "%layer.xml"}).out;
    }
};

TEST_F(GdalTest, OgrinfoReadsWhatShowGeoJsonWrites) {
    WriteFile(Here("kinds.xml"),
              Utf16Le("<GeometrySet><c><x>1.5</x><y>-2</y><radius>0.25</radius></c>"
                      "<r><x1>0</x1><y1>0</y1><x2>10</x2><y2>5</y2></r>"
                      "<p xy=\"3\"><x>0</x><y>0</y><x>4</x><y>0</y><x>4</x><y>3</y></p>"
                      "<l xy=\"3\"><x>0</x><y>0</y><x>1</x><y>1</y><x>2</x><y>0</y></l>"
                      "</GeometrySet>"));
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* circle; ///< how ogrinfo lists the circle's geometry
    } forms[] = {
        {"circles as points", {"show", "--geojson", "%kinds.xml"}, "  POINT : "},
        {"circles tessellated",
         {"show", "--geojson", "--tessellate", "%kinds.xml"},
         "  POLYGON : 5 points"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const RunResult shown = Run(form.args, {}, Here("kinds.geojson").c_str());
        ASSERT_EQ(shown.exitCode, 0) << shown.err;
        const RunResult info =
            Gdal(ZEPH_OGRINFO, {"-ro", "-al", "-geom=SUMMARY", "%kinds.geojson"});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        EXPECT_NE(info.out.find("Layer name: GeometrySet\n"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("Feature Count: 4\n"), std::string::npos) << info.out;
        const std::string features[] = {
            "  member (Integer) = 1\n  kind (String) = circle\n  radius (Real) = 0.25\n" +
                std::string(form.circle),
            "  member (Integer) = 2\n  kind (String) = rectangle\n  POLYGON : 5 points\n",
            "  member (Integer) = 3\n  kind (String) = polygon\n  POLYGON : 4 points\n",
            "  member (Integer) = 4\n  kind (String) = polyline\n  LINESTRING : 3 points\n",
        };
        for (const std::string& feature : features) {
            EXPECT_NE(info.out.find(feature), std::string::npos) << feature << "\n" << info.out;
        }
    }
}

TEST_F(GdalTest, ShapefilesComeBackThroughGeoJsonAsMembers) {
    // Rings run clockwise, as a shapefile keeps outer rings, so GDAL keeps their order. The
    // coordinates need up to seventeen significant digits (GDAL's GeoJSON keeps fifteen
    // decimals), and come back exactly.
    const struct {
        const char* name;
        std::string json;
        std::string members; ///< what show --json lists as members
    } layers[] = {
        {"polygons with a hole and a multipolygon",
         "{\"type\": \"FeatureCollection\", \"features\": [{\"type\": \"Feature\", "
         "\"properties\": {\"id\": 1}, \"geometry\": {\"type\": \"Polygon\", \"coordinates\": "
         "[[[-73.98765432109876, 40.5], [-73.98765432109876, 41.125], [-72.5, 41.125], [-72.5, "
         "40.5], [-73.98765432109876, 40.5]], "
         "[[-73, 40.75], [-72.75, 40.75], [-72.75, 41], [-73, 41], [-73, 40.75]]]}}, "
         "{\"type\": \"Feature\", \"properties\": {\"id\": 2}, \"geometry\": {\"type\": "
         "\"MultiPolygon\", \"coordinates\": [[[[123456789.12345679, 20.25], [1000.5, 30.75], "
         "[1010.25, "
         "30.75], [123456789.12345679, 20.25]]], [[[0.001, 0], [0.001, 0.123456789012345], [0.003, "
         "0], "
         "[0.001, "
         "0]]]]}}]}",
         "  {\"kind\": \"polygon\", \"points\": [[-73.98765432109876, 40.5], [-73.98765432109876, "
         "41.125], [-72.5, "
         "41.125], [-72.5, 40.5]]},\n"
         "  {\"kind\": \"polygon\", \"points\": [[-73, 40.75], [-72.75, 40.75], [-72.75, 41], "
         "[-73, 41]]},\n"
         "  {\"kind\": \"polygon\", \"points\": [[123456789.12345679, 20.25], [1000.5, 30.75], "
         "[1010.25, "
         "30.75]]},\n"
         "  {\"kind\": \"polygon\", \"points\": [[0.001, 0], [0.001, 0.123456789012345], [0.003, "
         "0]]}\n"},
        {"lines",
         "{\"type\": \"FeatureCollection\", \"features\": [{\"type\": \"Feature\", "
         "\"properties\": {\"id\": 1}, \"geometry\": {\"type\": \"LineString\", "
         "\"coordinates\": [[0, 0], [12.5, -7.75], [25, 0]]}}, {\"type\": \"Feature\", "
         "\"properties\": {\"id\": 2}, \"geometry\": {\"type\": \"MultiLineString\", "
         "\"coordinates\": [[[1, 1], [2, 2]], [[3, 3], [4, 4], [5, 3]]]}}]}",
         "  {\"kind\": \"polyline\", \"points\": [[0, 0], [12.5, -7.75], [25, 0]]},\n"
         "  {\"kind\": \"polyline\", \"points\": [[1, 1], [2, 2]]},\n"
         "  {\"kind\": \"polyline\", \"points\": [[3, 3], [4, 4], [5, 3]]}\n"},
        {"points with a radius field",
         "{\"type\": \"FeatureCollection\", \"features\": [{\"type\": \"Feature\", "
         "\"properties\": {\"radius\": 2.5}, \"geometry\": {\"type\": \"Point\", "
         "\"coordinates\": [-3.141592653589793, 7.25]}}, {\"type\": \"Feature\", \"properties\": "
         "{\"radius\": 0.125}, \"geometry\": {\"type\": \"Point\", \"coordinates\": [100, "
         "-200]}}]}",
         "  {\"kind\": \"circle\", \"x\": -3.141592653589793, \"y\": 7.25, \"radius\": 2.5},\n"
         "  {\"kind\": \"circle\", \"x\": 100, \"y\": -200, \"radius\": 0.125}\n"},
    };
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.name);
        const std::string shown = ThroughShapefile(layer.json);
        // The layer's name, which ogr2ogr takes from the shapefile, names the set.
        EXPECT_EQ(shown.find("{\"name\": \"layer\", "), 0u) << shown;
        const std::size_t first = shown.find('\n') + 1;
        EXPECT_EQ(shown.substr(first, shown.rfind("], \"bounds\"") - first), layer.members);
    }
}

} // namespace
