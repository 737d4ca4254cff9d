#pragma once

#include <cstdint>

// The currencies.
enum class BoosterType : std::int32_t { NONE = -1, GOLD = 0, SILVER = 1 };

// One currency amount.
class BoosterCommodity {
public:
    BoosterType type = BoosterType::NONE;
    std::int64_t value = 0;

    BoosterCommodity() = default;
    BoosterCommodity(BoosterType t, std::int64_t v) : type(t), value(v) {}
    // The id is accepted and not kept.
    BoosterCommodity(BoosterType t, std::int64_t v, int /*id*/) : type(t), value(v) {}

    void Set(std::int64_t v) { value = v; }
    void Add(std::int64_t v) { value += v; }
    // Takes v when there is at least v.
    bool Use(std::int64_t v) {
        if (value < v) {
            return false;
        }
        value -= v;
        return true;
    }
};
