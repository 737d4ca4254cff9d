#pragma once

#include "host/core/Math.h"

#include <nlohmann/json.hpp>

namespace Host {

// Vectors in data files: [x, y] / [x, y, z] (a missing z is 0), or {"x": .., "y": .., "z": ..}.
void from_json(const nlohmann::json& j, Vec2& v);
void to_json(nlohmann::json& j, const Vec2& v);
void from_json(const nlohmann::json& j, Vec3& v);
void to_json(nlohmann::json& j, const Vec3& v);

} // namespace Host
