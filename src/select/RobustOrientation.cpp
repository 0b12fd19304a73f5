#include "select/RobustOrientation.h"

#include <algorithm>
#include <cmath>

namespace zeph::detail {
namespace {

// Half a unit in the last place of 1.0: every rounded operation errs by at most this
// fraction of its result.
constexpr double kEpsilon = 0x1p-53;
// The error bound of the rounded determinant, relative to the sum of the magnitudes of its
// two products: three roundings and the higher-order terms they feed.
constexpr double kOrientationErrorBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
// Splits a double into two halves of 26 bits each, so that their products are exact.
constexpr double kSplitter = 134217729.0; // 2^27 + 1

// a + b as the rounded sum and its exact error: a + b == sum + error.
void TwoSum(double a, double b, double& sum, double& error) noexcept {
    sum = a + b;
    const double bVirtual = sum - a;
    const double aVirtual = sum - bVirtual;
    error = (a - aVirtual) + (b - bVirtual);
}

void Split(double a, double& high, double& low) noexcept {
    const double c = kSplitter * a;
    high = c - (c - a);
    low = a - high;
}

// a * b as the rounded product and its exact error: a * b == product + error.
void TwoProduct(double a, double b, double& product, double& error) noexcept {
    product = a * b;
    double aHigh = 0.0;
    double aLow = 0.0;
    double bHigh = 0.0;
    double bLow = 0.0;
    Split(a, aHigh, aLow);
    Split(b, bHigh, bLow);
    error = aLow * bLow - (((product - aHigh * bHigh) - aLow * bHigh) - aHigh * bLow);
}

// A sum of doubles kept exactly as components that do not overlap, smallest first; the sign
// of the whole is the sign of its largest component.
class CExactSum {
public:
    void Add(double value) noexcept {
        double carry = value;
        int kept = 0;
        for (int i = 0; i < size; ++i) {
            double error = 0.0;
            TwoSum(carry, components[i], carry, error);
            if (error != 0.0) {
                components[kept++] = error;
            }
        }
        if (carry != 0.0) {
            components[kept++] = carry;
        }
        size = kept;
    }

    int Sign() const noexcept {
        if (size == 0) {
            return 0;
        }
        return components[size - 1] > 0.0 ? 1 : -1;
    }

private:
    // Sixteen exact terms never need more than sixteen components.
    double components[17] = {};
    int size = 0;
};

// Adds the exact product (aHigh + aLow) * (bHigh + bLow) * sign to `sum`.
void AddProduct(CExactSum& sum, double aHigh, double aLow, double bHigh, double bLow,
                double sign) noexcept {
    const double factorsA[2] = {aHigh, aLow};
    const double factorsB[2] = {bHigh, bLow};
    for (const double a : factorsA) {
        for (const double b : factorsB) {
            double product = 0.0;
            double error = 0.0;
            TwoProduct(a, b, product, error);
            sum.Add(sign * product);
            sum.Add(sign * error);
        }
    }
}

int ExactOrientation(double ax, double ay, double bx, double by, double cx, double cy) noexcept {
    // (ax - cx)(by - cy) - (ay - cy)(bx - cx), each difference held as a rounded value and its
    // exact error, each product of those expanded into exact terms.
    double acx = 0.0;
    double acxError = 0.0;
    double bcy = 0.0;
    double bcyError = 0.0;
    double acy = 0.0;
    double acyError = 0.0;
    double bcx = 0.0;
    double bcxError = 0.0;
    TwoSum(ax, -cx, acx, acxError);
    TwoSum(by, -cy, bcy, bcyError);
    TwoSum(ay, -cy, acy, acyError);
    TwoSum(bx, -cx, bcx, bcxError);
    CExactSum sum;
    AddProduct(sum, acx, acxError, bcy, bcyError, 1.0);
    AddProduct(sum, acy, acyError, bcx, bcxError, -1.0);
    return sum.Sign();
}

bool InBox(double px, double py, double ax, double ay, double bx, double by) noexcept {
    return std::min(ax, bx) <= px && px <= std::max(ax, bx) && std::min(ay, by) <= py &&
           py <= std::max(ay, by);
}

} // namespace

int Orientation(double ax, double ay, double bx, double by, double cx, double cy) noexcept {
    const double left = (ax - cx) * (by - cy);
    const double right = (ay - cy) * (bx - cx);
    const double determinant = left - right;
    const double bound = kOrientationErrorBound * (std::fabs(left) + std::fabs(right));
    if (determinant > bound) {
        return 1;
    }
    if (-determinant > bound) {
        return -1;
    }
    if (left == 0.0 && right == 0.0) {
        // Both products vanish only when a factor is exactly zero, or when a product underflows.
        if ((ax == cx || by == cy) && (ay == cy || bx == cx)) {
            return 0;
        }
    }
    return ExactOrientation(ax, ay, bx, by, cx, cy);
}

bool PointOnSegment(double px, double py, double ax, double ay, double bx, double by) noexcept {
    return InBox(px, py, ax, ay, bx, by) && Orientation(ax, ay, bx, by, px, py) == 0;
}

bool SegmentsMeet(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                  double dy) noexcept {
    if (std::max(ax, bx) < std::min(cx, dx) || std::max(cx, dx) < std::min(ax, bx) ||
        std::max(ay, by) < std::min(cy, dy) || std::max(cy, dy) < std::min(ay, by)) {
        return false;
    }
    const int c = Orientation(ax, ay, bx, by, cx, cy);
    const int d = Orientation(ax, ay, bx, by, dx, dy);
    const int a = Orientation(cx, cy, dx, dy, ax, ay);
    const int b = Orientation(cx, cy, dx, dy, bx, by);
    if (c * d < 0 && a * b < 0) {
        return true;
    }
    return (c == 0 && InBox(cx, cy, ax, ay, bx, by)) || (d == 0 && InBox(dx, dy, ax, ay, bx, by)) ||
           (a == 0 && InBox(ax, ay, cx, cy, dx, dy)) || (b == 0 && InBox(bx, by, cx, cy, dx, dy));
}

bool SegmentsCrossProperly(double ax, double ay, double bx, double by, double cx, double cy,
                           double dx, double dy) noexcept {
    return Orientation(ax, ay, bx, by, cx, cy) * Orientation(ax, ay, bx, by, dx, dy) < 0 &&
           Orientation(cx, cy, dx, dy, ax, ay) * Orientation(cx, cy, dx, dy, bx, by) < 0;
}

double SquaredDistanceToSegment(double px, double py, double ax, double ay, double bx,
                                double by) noexcept {
    const double ux = bx - ax;
    const double uy = by - ay;
    const double vx = px - ax;
    const double vy = py - ay;
    const double along = ux * vx + uy * vy;
    if (along <= 0.0) {
        return vx * vx + vy * vy;
    }
    const double length2 = ux * ux + uy * uy;
    if (along >= length2) {
        const double wx = px - bx;
        const double wy = py - by;
        return wx * wx + wy * wy;
    }
    const double t = along / length2;
    const double qx = vx - t * ux;
    const double qy = vy - t * uy;
    return qx * qx + qy * qy;
}

} // namespace zeph::detail
