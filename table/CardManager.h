#pragma once

#include "host/core/MonoSingleton.h"
#include "host/ui/Sprite.h"

#include <cstdint>
#include <map>

// The card image registry: the sprites of the folder "Games/Cards" by card id (0..51 the faces, -1 the
// back), loaded when the instance wakes.
class CardManager : public MonoSingleton<CardManager> {
public:
    static constexpr const char* kCardFolder = "Games/Cards";

    std::map<std::int32_t, Host::Ui::SpritePtr> cards;

    // Reloads `cards` from the folder: a sprite whose name is no decimal integer, or is -99, is skipped, and
    // of two sprites with one id the first loaded stays.
    void LoadAllCard();
    // The sprite of a card id (loading the folder first if it was never loaded); nullptr when there is none.
    Host::Ui::SpritePtr GetSpriteById(std::int32_t id);

protected:
    void OnSingletonAwake() override { LoadAllCard(); }

private:
    bool loaded_ = false;
};
