/*
 * Builds an outline of (r, y) points by appending to one list, which a caller then reads through
 * Get(). Each call takes its start from the last point, so the order of calls shapes the result,
 * and each returns the pen for chaining. Curved calls sample their arc in steps and skip the
 * start, which is already in the list.
 */
#include "profile_pen.h"
#include "angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets {

ProfilePen::ProfilePen(float baseRadius) {
    // These two points keep the list from being empty, which R(), Y() and Fold() rely on.
    profile_.push_back({0, 0});
    profile_.push_back({baseRadius, 0, true});
}

ProfilePen& ProfilePen::Line(float r, float y, bool hard) {
    profile_.push_back({r, y, hard});
    return *this;
}

ProfilePen& ProfilePen::Fold() {
    profile_.back().hard = true;
    return *this;
}

ProfilePen& ProfilePen::Round(float r, float y, int steps) {
    // Saved before the loop, because R() and Y() follow each point pushed.
    const float r0 = R(), y0 = Y();
    for (int i = 1; i <= steps; ++i) {
        const float t = Pi / 2 * static_cast<float>(i) / static_cast<float>(steps);
        // From (1.6, 0) to (2, 1) in 4 steps, the second point is about (1.72, 0.71).
        profile_.push_back({r + (r0 - r) * std::cos(t), y0 + (y - y0) * std::sin(t)});
    }
    return *this;
}

ProfilePen& ProfilePen::Cove(float r, float y, int steps) {
    const float r0 = R(), y0 = Y();
    for (int i = 1; i <= steps; ++i) {
        const float t = Pi / 2 * static_cast<float>(i) / static_cast<float>(steps);
        profile_.push_back({r0 + (r - r0) * std::sin(t), y - (y - y0) * std::cos(t)});
    }
    return *this;
}

ProfilePen& ProfilePen::Bead(float height, float depth, int steps) {
    const float r0 = R(), y0 = Y();
    Fold();
    for (int i = 1; i <= steps; ++i) {
        // Runs from -Pi/2 to Pi/2; only an even step count samples the full depth at 0.
        const float t = -Pi / 2 + Pi * static_cast<float>(i) / static_cast<float>(steps);
        profile_.push_back({r0 + depth * std::cos(t), y0 + height / 2 + height / 2 * std::sin(t)});
    }
    return Fold();
}

ProfilePen& ProfilePen::Curve(std::initializer_list<Point2> points, int stepsPerPoint) {
    std::vector<Point2> p{{R(), Y()}};
    p.insert(p.end(), points.begin(), points.end());
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        // The end points stand in for their missing neighbours.
        const Point2 p0 = p[i == 0 ? 0 : i - 1], p1 = p[i], p2 = p[i + 1],
                     p3 = p[std::min(i + 2, p.size() - 1)];
        for (int s = 1; s <= stepsPerPoint; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(stepsPerPoint), t2 = t * t,
                        t3 = t2 * t;
            auto blend = [&](float a, float b, float c, float d) {
                return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                               (-a + 3 * b - 3 * c + d) * t3);
            };
            profile_.push_back(
                {std::max(0.0f, blend(p0.x, p1.x, p2.x, p3.x)), blend(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    return *this;
}

ProfilePen& ProfilePen::BallTop(float cy, float radius, int steps) {
    // The clamp keeps asin from returning NaN when the current height lies beyond the ball.
    const float start = std::asin(std::clamp((Y() - cy) / radius, -1.0f, 1.0f));
    for (int i = 1; i <= steps; ++i) {
        const float a = start + (Pi / 2 - start) * static_cast<float>(i) / static_cast<float>(steps);
        profile_.push_back({radius * std::cos(a), cy + radius * std::sin(a)});
    }
    // Rounding can leave cos(Pi / 2) slightly off zero.
    profile_.back().r = 0;
    return *this;
}

ProfilePen& ProfilePen::FlatTop() {
    Fold();
    profile_.push_back({0, Y()});
    return *this;
}

} // namespace assets
