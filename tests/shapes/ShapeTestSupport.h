#pragma once

#include <ZephSelection/geometry/PointStrip.h>
#include <ZephSelection/geometry/Transformer.h>
#include <ZephSelection/xml/XmlParser.h>

#include "support/ParserSetUp.h"
#include "support/RecordingStream.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zeph::test {

/// Maps (x, y) to (scale x + shift, scale y + shift); refuses the call numbered `refuseCall`
/// (0-based) and, when `refuseAll`, every call.
class CAffineTransformer : public CTransformer {
public:
    CAffineTransformer(double factor, double offset) : scale(factor), shift(offset) {}

    bool TransformPoint(double x, double y, double& outX, double& outY) override {
        if (refuseAll || calls++ == refuseCall) {
            return false;
        }
        outX = scale * x + shift;
        outY = scale * y + shift;
        return true;
    }

    int calls = 0;
    int refuseCall = -1;
    bool refuseAll = false;

private:
    double scale;
    double shift;
};

/// Turns (x, y) a quarter turn about the origin, to (-y, x).
class CQuarterTurn : public CTransformer {
public:
    bool TransformPoint(double x, double y, double& outX, double& outY) override {
        outX = -y;
        outY = x;
        return true;
    }
};

using Points = std::vector<std::pair<double, double>>;

/// The points of `strip` from `first` on.
inline Points PointsOf(const CPointStrip& strip, int first = 0) {
    Points points;
    int index = 0;
    for (const CStripPoint point : strip) {
        if (index++ >= first) {
            points.emplace_back(point.x, point.y);
        }
    }
    return points;
}

/// The pieces a recording stream took, each as ASCII.
inline std::vector<std::string> PiecesOf(const CRecordingStream& stream) {
    std::vector<std::string> pieces;
    for (const std::u16string& piece : stream.PieceTexts()) {
        pieces.push_back(Narrow(piece));
    }
    return pieces;
}

} // namespace zeph::test
