/*
 * Lets nlohmann::json read and write Vec2 and Vec3, checking the outer shape first and then
 * fetching each axis by array index or by object key.
 */
#include "host/core/Json.h"

#include <stdexcept>

namespace Host {

namespace {
float Axis(const nlohmann::json& j, const char* key, std::size_t index, bool required) {
    if (j.is_array()) {
        if (index < j.size()) {
            return j[index].get<float>();
        }
    } else if (j.is_object() && j.contains(key)) {
        return j[key].get<float>();
    }
    // Only z is optional: [1, 2] read as a Vec3 gives (1, 2, 0), while {"x": 1} throws for the
    // missing y.
    if (required) {
        throw std::invalid_argument(std::string("vector without ") + key);
    }
    return 0.0f;
}
// An object passes whatever keys it has, since Axis reports missing ones.
void CheckShape(const nlohmann::json& j, std::size_t maxSize) {
    if (!(j.is_array() && j.size() >= 2 && j.size() <= maxSize) && !j.is_object()) {
        throw std::invalid_argument("a vector is [x, y] or [x, y, z]");
    }
}
} // namespace

void from_json(const nlohmann::json& j, Vec2& v) {
    CheckShape(j, 2);
    v = {Axis(j, "x", 0, true), Axis(j, "y", 1, true)};
}

void to_json(nlohmann::json& j, const Vec2& v) {
    j = nlohmann::json::array({v.x, v.y});
}

void from_json(const nlohmann::json& j, Vec3& v) {
    CheckShape(j, 3);
    v = {Axis(j, "x", 0, true), Axis(j, "y", 1, true), Axis(j, "z", 2, false)};
}

void to_json(nlohmann::json& j, const Vec3& v) {
    j = nlohmann::json::array({v.x, v.y, v.z});
}

} // namespace Host
