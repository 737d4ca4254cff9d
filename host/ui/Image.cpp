/*
 * Clamps the fill amount, sizes an image to its sprite and cuts the unit square into triangles for
 * partial fills. FillTriangles emits three points per triangle: a straight fill gives one quad,
 * the radial fill a fan around the centre.
 */
#include "host/ui/Image.h"

#include "host/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Host::Ui {

void Image::SetFillAmount(float amount) {
    // NaN compares false with both bounds and would pass through clamp, so it becomes an empty
    // fill.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!sprite_)
        return;
    RectTransform& rt = rectTransform();
    rt.SetSizeWithCurrentAnchors(Axis::Horizontal, sprite_->Size().x);
    rt.SetSizeWithCurrentAnchors(Axis::Vertical, sprite_->Size().y);
}

namespace {

void Quad(std::vector<FillPoint>& out, float u0, float v0, float u1, float v1) {
    out.insert(out.end(), {{u0, v0}, {u0, v1}, {u1, v1}, {u0, v0}, {u1, v1}, {u1, v0}});
}

// Where a ray from the centre at `angle` (radians, counter-clockwise from +u)
// leaves the unit square.
FillPoint OnSquare(double angle) {
    double dx = std::cos(angle), dy = std::sin(angle);
    // Scales the ray until its longer component reaches 0.5, the distance from centre to edge:
    // angle 0 gives (1, 0.5).
    double t = 0.5 / std::max(std::abs(dx), std::abs(dy));
    return {static_cast<float>(0.5 + dx * t), static_cast<float>(0.5 + dy * t)};
}

} // namespace

std::vector<FillPoint> FillTriangles(Image::FillMethod method, int origin, bool clockwise, float amount) {
    std::vector<FillPoint> out;
    amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0)
        return out;
    switch (method) {
    case Image::FillMethod::Horizontal:
        // Origin 1 fills from the far side: amount 0.25 covers u from 0.75 to 1.
        if (origin == 1)
            Quad(out, 1 - amount, 0, 1, 1);
        else
            Quad(out, 0, 0, amount, 1);
        return out;
    case Image::FillMethod::Vertical:
        if (origin == 1)
            Quad(out, 0, 1 - amount, 1, 1);
        else
            Quad(out, 0, 0, 1, amount);
        return out;
    case Image::FillMethod::Radial360:
        break;
    }
    constexpr double pi = std::numbers::pi;
    // Start directions of the origins bottom, right, top, left.
    const double starts[4] = {-pi / 2, 0, pi / 2, pi};
    double a0 = starts[std::clamp(origin, 0, 3)];
    double sweep = 2 * pi * amount * (clockwise ? -1 : 1);
    double a1 = a0 + sweep;
    std::vector<double> angles{a0};
    // The square's corners passed on the way keep the outline straight.
    double lo = std::min(a0, a1), hi = std::max(a0, a1);
    std::vector<double> corners;
    // The range of k spans a full turn either way from each start. The margins skip corners at the
    // two ends, which would add empty triangles.
    for (int k = -8; k <= 8; ++k) {
        double c = pi / 4 + k * pi / 2;
        if (c > lo + 1e-9 && c < hi - 1e-9)
            corners.push_back(c);
    }
    // Corners must follow the direction of travel, or the fan would fold back over itself.
    if (clockwise)
        std::reverse(corners.begin(), corners.end());
    angles.insert(angles.end(), corners.begin(), corners.end());
    angles.push_back(a1);
    FillPoint centre{0.5f, 0.5f};
    // From the bottom, counter-clockwise with amount 0.25, the angles are -90, -45 and 0 degrees,
    // which gives two triangles.
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        out.push_back(centre);
        out.push_back(OnSquare(angles[i]));
        out.push_back(OnSquare(angles[i + 1]));
    }
    return out;
}

} // namespace Host::Ui
