#include "poker/meter/PKMainPlayerBarScore.h"

#include "framework/GameDataManager.h"
#include "host/core/ComponentRegistry.h"
#include "host/ui/UiTweens.h"
#include "poker/rule/PKRule.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Poker {

namespace {

// The switch is on by default, so a meter asked to show before the saved record is loaded shows.
bool MeterSwitchedOn() {
    const UserSetting* setting = UserSetting::Instance();
    return setting == nullptr || setting->isShowHandStrengthMeter;
}

} // namespace

void PKMainPlayerBarScore::SetBarScore(float _score) {
    if (!MeterSwitchedOn()) {
        HideBarScore();
        return;
    }
    if (Host::GameObject* holder = panel.Get()) {
        holder->SetActive(true);
    }
    fill_.Kill();
    Host::Ui::Image* bar = imgBarScore.Get();
    if (bar == nullptr) {
        return;
    }
    // The bar stops at full; aiming the fill past it would only make it arrive early.
    const float target = std::isnan(_score) ? 0.0f : std::clamp(_score, 0.0f, 1.0f);
    fill_ = Host::Ui::Tweens::FillAmount(*bar, target, kFillSeconds);
}

void PKMainPlayerBarScore::HideBarScore() {
    // A fill still moving would otherwise refill the bar after it was emptied.
    fill_.Kill();
    if (Host::Ui::Image* bar = imgBarScore.Get()) {
        bar->SetFillAmount(0.0f);
    }
    if (Host::GameObject* holder = panel.Get()) {
        holder->SetActive(false);
    }
}

void PKMainPlayerBarScore::UpdateHandScore(bool inHand, std::span<const std::int32_t> hole,
                                           std::span<const std::int32_t> board) {
    if (!inHand) {
        HideBarScore();
        return;
    }
    std::vector<std::int32_t> all(hole.begin(), hole.end());
    all.insert(all.end(), board.begin(), board.end());
    if (!PKRule::isValidHand(all)) {
        // Ids that are no cards, or a card seen twice, score nothing meaningful.
        HideBarScore();
        return;
    }
    SetBarScore(PKRule::getHandScore(PKRule::CardIds(hole), PKRule::CardIds(board)));
}

void BindBarScore(Host::ComponentBinding& binding, PKMainPlayerBarScore& barScore) {
    binding.Reference("barScore.panel", barScore.panel);
    binding.Reference("barScore.imgBarScore", barScore.imgBarScore);
}

} // namespace Poker
