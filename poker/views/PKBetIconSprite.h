#pragma once

#include "host/ui/Sprite.h"
#include "poker/state/PKTypes.h"

namespace Poker {

// A bet kind and its icon.
struct PKBetIconSprite {
    PKBetType type = PKBetType::NONE;
    Host::Ui::SpritePtr spr;
};

} // namespace Poker
