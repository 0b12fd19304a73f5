#include <ZephSelection/geometry/PointLocation.h>

#include "geometry/SegmentTests.h"

#include <cmath>
#include <cstddef>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zeph {

using detail::CBox;
using detail::Cross;
using detail::LineCrossing;
using detail::SegmentsTouch;
using detail::SegmentVerdict;
using detail::Verdict;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Segments screened together. A block whose points all lie beyond one side of what is
// looked for is passed over whole; the exact tests run, in segment order, only in the other
// blocks. The screens have no branch in their loops, so they run close to load speed.
constexpr int kBlock = 16;

// Blocks of one query that the range screen lets through and that are walked segment by
// segment before the branch-free evaluation of whole blocks takes over. An outline that the
// range screen mostly passes over (a smooth ring) lets few blocks through, and their exact
// walk, which leaves most segments at the first comparison, is the cheaper; an outline that
// lets many through (a scribble, a zig-zag) is then evaluated a block at a time. A ring lets
// through about two blocks for a point, where it passes above and below it.
constexpr int kWalkedBlocks = 4;
constexpr int kWalkedPointBlocks = 2;

// The most blocks of a point query that pass without a box after a box that decided nothing.
constexpr int kMostBoxRest = 7;

struct CRange {
    double min, max;
};

const double* PointAt(const double* buffer, std::ptrdiff_t index) noexcept {
    return buffer + 2 * index;
}

double Smaller(double value, double least) noexcept {
    return value < least ? value : least;
}

double Larger(double value, double most) noexcept {
    return value > most ? value : most;
}

// The range of one coordinate (`axis` 0 for x, 1 for y) over the kBlock + 1 points from
// `xy`, the ends of kBlock segments. A NaN coordinate fails every comparison and never
// enters the range, which is sound because a segment with one is never hit. Screening on
// one axis halves the work per point; even and odd points run in two chains that do not
// wait on each other.
CRange BlockRange(const double* xy, int axis) noexcept {
    CRange even{kInfinity, -kInfinity};
    CRange odd = even;
    for (int k = 0; k < kBlock; k += 2) {
        const double* p = xy + 2 * k + axis;
        even = {Smaller(p[0], even.min), Larger(p[0], even.max)};
        odd = {Smaller(p[2], odd.min), Larger(p[2], odd.max)};
    }
    const double last = xy[2 * kBlock + axis];
    return {Smaller(last, Smaller(even.min, odd.min)), Larger(last, Larger(even.max, odd.max))};
}

// The box of the kBlock + 1 points from `xy`, and whether it can be trusted: false when a
// coordinate is NaN (or the sum of the coordinates overflows), which sends the block to the
// exact tests.
struct CBlockBox {
    double minX, minY, maxX, maxY;
    bool finite;
};

#ifdef __SSE2__
// In two chains, even and odd points, that do not wait on each other.
CBlockBox BlockBox(const double* xy) noexcept {
    __m128d least[2] = {_mm_loadu_pd(xy), _mm_loadu_pd(xy + 2)};
    __m128d most[2] = {least[0], least[1]};
    __m128d sum[2] = {least[0], least[1]};
    for (int k = 2; k < kBlock; k += 2) {
        for (int chain = 0; chain < 2; ++chain) {
            const __m128d p = _mm_loadu_pd(xy + 2 * (k + chain));
            least[chain] = _mm_min_pd(least[chain], p);
            most[chain] = _mm_max_pd(most[chain], p);
            sum[chain] = _mm_add_pd(sum[chain], p);
        }
    }
    const __m128d last = _mm_loadu_pd(xy + 2 * kBlock);
    alignas(16) double lo[2];
    alignas(16) double hi[2];
    alignas(16) double total[2];
    _mm_store_pd(lo, _mm_min_pd(_mm_min_pd(least[0], least[1]), last));
    _mm_store_pd(hi, _mm_max_pd(_mm_max_pd(most[0], most[1]), last));
    _mm_store_pd(total, _mm_add_pd(_mm_add_pd(sum[0], sum[1]), last));
    return {lo[0], lo[1], hi[0], hi[1], std::isfinite(total[0] + total[1])};
}
#else
CBlockBox BlockBox(const double* xy) noexcept {
    CBlockBox box{xy[0], xy[1], xy[0], xy[1], true};
    double sum = 0;
    for (int k = 0; k <= kBlock; ++k) {
        const double x = xy[2 * k];
        const double y = xy[2 * k + 1];
        box.minX = Smaller(x, box.minX);
        box.maxX = Larger(x, box.maxX);
        box.minY = Smaller(y, box.minY);
        box.maxY = Larger(y, box.maxY);
        sum += x + y;
    }
    box.finite = std::isfinite(sum);
    return box;
}
#endif

// What a block of kBlock segments contributes to RelationshipToPoint.
struct CBlockCount {
    bool exact;    // some segment may need its full verdict: walk the block
    int crossings; // otherwise, a number of crossings with the parity of the block's
};

#ifdef __SSE2__
// The first pass over a block, in two lanes (the block's first and second half, so that each
// segment's end is the next one's start) with no branch and no division. With X and Y the
// coordinates relative to T, a segment whose ends lie on both sides of T's x crosses the ray
// exactly when o = Xp * Yq - Xq * Yp has the sign of Xp, and its vertical offset from T is
// o / (Qx - Px). That sign is trusted, as the side of the edge band SegmentVerdict finds
// whatever the rounding in either computation, when |o| exceeds
// |Qx - Px| * (EdgeBand + kRelativeMargin * (1 + |Yp| + |Yq|)), since both round within a few
// units in the last place of |Yp| + |Yq| (|Xp| and |Xq| are at most |Qx - Px|). A lane checks
// this once, with its least |o| against its largest |X| and |Y| (and kTiny for underflow); a
// lane that fails it, or an infinity or NaN in some o, makes the block exact. A segment that
// does not straddle T's x is no crossing. An end on T's x (X zero, never -0: see
// RelationshipToPoint) takes the sign rule of SegmentVerdict for an end above or below T, and
// a vertex or a vertical segment on T's x has o zero.
constexpr double kRelativeMargin = 0x1p-46;
constexpr double kTiny = 0x1p-1000;

struct CLanes {
    __m128d x, y;
};

// Points `j` and `j` + kBlock / 2 from `xy`, relative to T.
CLanes RelativePoints(const double* xy, int j, __m128d tx, __m128d ty) noexcept {
    const __m128d first = _mm_loadu_pd(xy + 2 * j);
    const __m128d second = _mm_loadu_pd(xy + 2 * (j + kBlock / 2));
    return {_mm_sub_pd(_mm_unpacklo_pd(first, second), tx),
            _mm_sub_pd(_mm_unpackhi_pd(first, second), ty)};
}

CBlockCount BlockCrossings(const double* xy, double x, double y) noexcept {
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d tx = _mm_set1_pd(x);
    const __m128d ty = _mm_set1_pd(y);
    CLanes p = RelativePoints(xy, 0, tx, ty);
    __m128d leastX = p.x;
    __m128d mostX = p.x;
    __m128d mostY = _mm_andnot_pd(sign, p.y);
    __m128d leastO = _mm_set1_pd(kInfinity);
    // A sum of every o: not finite when one is not.
    __m128d sumO = _mm_setzero_pd();
    __m128d parity = _mm_setzero_pd();
    for (int j = 1; j <= kBlock / 2; ++j) {
        const CLanes q = RelativePoints(xy, j, tx, ty);
        leastX = _mm_min_pd(leastX, q.x);
        mostX = _mm_max_pd(mostX, q.x);
        mostY = _mm_max_pd(mostY, _mm_andnot_pd(sign, q.y));
        // In the sign bit: Xp and Xq have opposite signs.
        const __m128d between = _mm_xor_pd(p.x, q.x);
        const __m128d o = _mm_sub_pd(_mm_mul_pd(p.x, q.y), _mm_mul_pd(q.x, p.y));
        parity = _mm_xor_pd(parity, _mm_andnot_pd(_mm_xor_pd(o, p.x), between));
        leastO = _mm_min_pd(leastO, _mm_andnot_pd(sign, o));
        sumO = _mm_add_pd(sumO, o);
        p = q;
    }
    const __m128d farthestX = _mm_max_pd(mostX, _mm_xor_pd(leastX, sign));
    const __m128d bound =
        _mm_add_pd(_mm_mul_pd(_mm_add_pd(farthestX, farthestX),
                              _mm_add_pd(_mm_mul_pd(mostY, _mm_set1_pd(2 * kRelativeMargin)),
                                         _mm_set1_pd(CPointStrip::EdgeBand + kRelativeMargin))),
                   _mm_set1_pd(kTiny));
    const __m128d clear =
        _mm_and_pd(_mm_cmplt_pd(bound, leastO),
                   _mm_cmplt_pd(_mm_andnot_pd(sign, sumO), _mm_set1_pd(kInfinity)));
    const int parityBits = _mm_movemask_pd(parity);
    return {_mm_movemask_pd(clear) != 3, (parityBits & 1) + (parityBits >> 1)};
}
#else
// The portable first pass: every segment is evaluated the same way, without a branch, by the
// comparisons and the offset of SegmentVerdict. A segment counts exactly when SegmentVerdict
// calls it a crossing: T strictly between its ends in x, not above both ends, and below both
// ends or below the line by more than the band; a NaN coordinate fails one of these
// comparisons.
CBlockCount BlockCrossings(const double* xy, double tx, double ty) noexcept {
    double crossings = 0;
    double special = 0;
    for (int k = 0; k < kBlock; ++k) {
        const double px = xy[2 * k];
        const double py = xy[2 * k + 1];
        const double qx = xy[2 * k + 2];
        const double qy = xy[2 * k + 3];
        const bool between = ((px < tx) & (qx > tx)) | ((px > tx) & (qx < tx));
        const bool passes = (py < ty) & (qy < ty);
        const bool belowEnds = (ty < py) & (ty < qy);
        const double dv = (ty - py) - (tx - px) * (qy - py) / (qx - px);
        const bool belowLine = dv < -CPointStrip::EdgeBand;
        const bool inBand = (dv >= -CPointStrip::EdgeBand) & (dv <= CPointStrip::EdgeBand);
        crossings += (between & !passes & (belowEnds | belowLine)) ? 1.0 : 0.0;
        special += ((tx == px) | (tx == qx) | (between & !belowEnds & inBand)) ? 1.0 : 0.0;
    }
    return {special > 0, static_cast<int>(crossings)};
}
#endif

#ifdef __SSE2__
// Whether any of the kBlock segments from `xy` may touch the query A-B (A differing from B):
// false only when, for every segment P-Q, A and B lie strictly on one side of its line, by
// d1 and d2 computed as SegmentsTouch computes them (the same products in the same order), so
// that no segment the exact test would hit is passed over. In two lanes, the block's first
// and second half, without a branch; a NaN makes the block be tested one segment at a time.
bool BlockTouches([[maybe_unused]] const CBox& query, double ax, double ay, double bx, double by,
                  const double* xy) noexcept {
    const __m128d vax = _mm_set1_pd(ax);
    const __m128d vay = _mm_set1_pd(ay);
    const __m128d vbx = _mm_set1_pd(bx);
    const __m128d vby = _mm_set1_pd(by);
    const __m128d zero = _mm_setzero_pd();
    const CLanes origin = RelativePoints(xy, 0, zero, zero);
    __m128d px = origin.x;
    __m128d py = origin.y;
    __m128d touches = zero;
    for (int j = 1; j <= kBlock / 2; ++j) {
        const CLanes q = RelativePoints(xy, j, zero, zero);
        const __m128d dx = _mm_sub_pd(q.x, px);
        const __m128d dy = _mm_sub_pd(q.y, py);
        const __m128d d1 =
            _mm_sub_pd(_mm_mul_pd(dx, _mm_sub_pd(vay, py)), _mm_mul_pd(dy, _mm_sub_pd(vax, px)));
        const __m128d d2 =
            _mm_sub_pd(_mm_mul_pd(dx, _mm_sub_pd(vby, py)), _mm_mul_pd(dy, _mm_sub_pd(vbx, px)));
        // Not a product above zero: a zero, opposite signs, an underflow or a NaN.
        touches = _mm_or_pd(touches, _mm_cmpnlt_pd(zero, _mm_mul_pd(d1, d2)));
        px = q.x;
        py = q.y;
    }
    return _mm_movemask_pd(touches) != 0;
}
#else
// Whether any of the kBlock segments from `xy` touches the query A-B (A differing from B), by
// the test of SegmentsTouch for a segment query, evaluated for every segment the same way,
// without a branch, so that the compiler can vectorise it: the same products and comparisons
// in the same order, so the answer is the same. A NaN coordinate fails every comparison that
// would make a touch. The block's segments are tested one by one only when this is true.
bool BlockTouches(const CBox& query, double ax, double ay, double bx, double by,
                  const double* xy) noexcept {
    double touches = 0;
    for (int k = 0; k < kBlock; ++k) {
        const double px = xy[2 * k];
        const double py = xy[2 * k + 1];
        const double qx = xy[2 * k + 2];
        const double qy = xy[2 * k + 3];
        const bool apart =
            ((px < query.minX) & (qx < query.minX)) | ((px > query.maxX) & (qx > query.maxX)) |
            ((py < query.minY) & (qy < query.minY)) | ((py > query.maxY) & (qy > query.maxY));
        const double c1 = Cross(bx - ax, by - ay, px - ax, py - ay);
        const double c2 = Cross(bx - ax, by - ay, qx - ax, qy - ay);
        const bool sameSide = ((c1 > 0) & (c2 > 0)) | ((c1 < 0) & (c2 < 0));
        const double d1 = Cross(qx - px, qy - py, ax - px, ay - py);
        const double d2 = Cross(qx - px, qy - py, bx - px, by - py);
        const bool crosses = (d1 == 0) | (d2 == 0) | ((d1 > 0) & (d2 < 0)) | ((d1 < 0) & (d2 > 0));
        touches += (!apart & !sameSide & crosses) ? 1.0 : 0.0;
    }
    return touches > 0;
}
#endif

} // namespace

SegmentHit IntersectsSegment(std::span<const CStripPoint> points, double x1, double y1, double x2,
                             double y2, std::ptrdiff_t start) noexcept {
    const auto segments = static_cast<std::ptrdiff_t>(points.size()) - 1;
    if (segments < 1 || start < 0 || start >= segments || std::isnan(x1) || std::isnan(y1) ||
        std::isnan(x2) || std::isnan(y2)) {
        return {};
    }
    const double* buffer = &points.data()->x;
    const CBox query{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
    // Screen on the axis along which the query is narrower: it passes over more blocks.
    const int axis = query.maxX - query.minX <= query.maxY - query.minY ? 0 : 1;
    const double low = axis == 0 ? query.minX : query.minY;
    const double high = axis == 0 ? query.maxX : query.maxY;
    // A point query measures its distance with a division and stays with the exact test.
    const bool segmentQuery = x1 != x2 || y1 != y2;
    int passedBlocks = 0;
    for (std::ptrdiff_t i = start; i < segments;) {
        const std::ptrdiff_t blockEnd = segments - i >= kBlock ? i + kBlock : segments;
        if (blockEnd - i == kBlock) {
            const CRange range = BlockRange(PointAt(buffer, i), axis);
            if (range.max < low || range.min > high ||
                (segmentQuery && ++passedBlocks > kWalkedBlocks &&
                 !BlockTouches(query, x1, y1, x2, y2, PointAt(buffer, i)))) {
                i = blockEnd;
                continue;
            }
        }
        for (; i < blockEnd; ++i) {
            const double* p = PointAt(buffer, i);
            const double* q = p + 2;
            if (!SegmentsTouch(query, x1, y1, x2, y2, p, q)) {
                continue;
            }
            SegmentHit hit{i, x1, y1};
            if (segmentQuery) {
                LineCrossing(x1, y1, x2, y2, p, q, hit.x, hit.y);
            }
            return hit;
        }
    }
    return {};
}

RayLocation RelationshipToPoint(std::span<const CStripPoint> points, double x, double y) noexcept {
    const auto segments = static_cast<std::ptrdiff_t>(points.size()) - 1;
    if (segments < 1 || std::isnan(x) || std::isnan(y)) {
        return {};
    }
    const double* buffer = &points.data()->x;
    // Relative to a T's x of +0 a point at -0 would come out at -0, left of T; relative to -0
    // every point on T's x comes out at +0.
    const double blockX = x == 0 ? -0.0 : x;
    std::ptrdiff_t crossings = 0;
    int passedBlocks = 0;
    bool besideLast = true;
    int boxRest = 0;
    int boxBackoff = 0;
    for (std::ptrdiff_t i = 0; i < segments;) {
        const std::ptrdiff_t blockEnd = segments - i >= kBlock ? i + kBlock : segments;
        if (blockEnd - i == kBlock) {
            // A block wholly beside T, or wholly below it, holds nothing for the upward ray. In
            // a block wholly above T every segment crosses the ray exactly when its ends lie on
            // either side of T's x (the right end may be on it), and along the chain of the
            // block's segments those crossings telescope to its two ends. While blocks lie
            // beside T (a smooth ring away from the query), the screen on x alone is the
            // cheaper one.
            const double* first = PointAt(buffer, i);
            if (besideLast) {
                const CRange range = BlockRange(first, 0);
                if (range.max < x || range.min > x) {
                    i = blockEnd;
                    continue;
                }
            }
            besideLast = false;
            if (boxRest > 0) {
                --boxRest;
            } else {
                const CBlockBox box = BlockBox(first);
                if (box.finite) {
                    if (box.maxX < x || box.minX > x) {
                        besideLast = true;
                        boxBackoff = 0;
                        i = blockEnd;
                        continue;
                    }
                    if (box.maxY < y) {
                        boxBackoff = 0;
                        i = blockEnd;
                        continue;
                    }
                    if (box.minY > y) {
                        crossings += (first[0] < x) != (PointAt(buffer, blockEnd)[0] < x) ? 1 : 0;
                        boxBackoff = 0;
                        i = blockEnd;
                        continue;
                    }
                }
                // Where boxes decide nothing (a scribble's blocks span the outline), they rest
                // for longer and longer runs of blocks.
                boxBackoff = boxBackoff * 2 + 1 < kMostBoxRest ? boxBackoff * 2 + 1 : kMostBoxRest;
                boxRest = boxBackoff;
            }
            // A block that cannot be passed over is counted whole without branches; only a
            // block holding a segment that may need its full verdict is walked segment by
            // segment.
            if (++passedBlocks > kWalkedPointBlocks) {
                const CBlockCount counted = BlockCrossings(first, blockX, y);
                if (!counted.exact) {
                    crossings += counted.crossings;
                    i = blockEnd;
                    continue;
                }
            }
        }
        for (; i < blockEnd; ++i) {
            const double* p = PointAt(buffer, i);
            switch (SegmentVerdict(x, y, p, p + 2)) {
            case Verdict::Vertex:
                return {CPointStrip::PointOnVertex, i};
            case Verdict::Edge:
                return {CPointStrip::PointOnEdge, i};
            case Verdict::Crossing:
                ++crossings;
                break;
            case Verdict::None:
                break;
            }
        }
    }
    if (crossings % 2 == 0) {
        return {};
    }
    const CStripPoint first = points.front();
    const CStripPoint last = points.back();
    return {last.x == first.x && last.y == first.y ? CPointStrip::PointInside
                                                   : CPointStrip::PointUndetermined,
            -1};
}

} // namespace zeph
