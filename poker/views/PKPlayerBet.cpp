/*
 * Draws a seat's bet stack and animates it with two tween sequences, a grow-in after a bet and a
 * gather-and-fly to the pot. Both sequences carry the component's tween tag, so a kill by tag
 * stops either one; the flight is also kept in flight_ with moving_ so that it can be completed or
 * stopped by itself. Entry points that change the stack finish a running flight first, because its
 * end zeroes the total and runs the caller's callback. OnAddBet builds on OnSetBet, which puts the
 * stack in its resting state before the animation shrinks it again.
 */
#include "poker/views/PKPlayerBet.h"

#include "framework/GameAssetConfigs.h"
#include "framework/GameUtils.h"
#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/core/Tween.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace Poker {

namespace {
constexpr Host::Vec3 kHome{0, 0, 0};
constexpr Host::Vec3 kFull{1, 1, 1};
constexpr Host::Vec3 kNone{0, 0, 0};

Host::Transform* TransformOf(const Host::WeakRef<Host::GameObject>& ref) {
    Host::GameObject* object = ref.Get();
    return object != nullptr ? &object->transform() : nullptr;
}
} // namespace

// The enum's underlying type is fixed, so a cast number such as 77 is a valid value without a
// named kind; it matches no case and falls through to false.
bool PKPlayerBet::IsKnownKind(PKBetType kind) {
    switch (kind) {
    case PKBetType::NONE:
    case PKBetType::CHECK:
    case PKBetType::CALL:
    case PKBetType::RAISE:
    case PKBetType::ALLIN:
    case PKBetType::FOLD:
    case PKBetType::SMALL_BLIND:
    case PKBetType::BIG_BLIND:
        return true;
    }
    return false;
}

Host::Ui::SpritePtr PKPlayerBet::SpriteOf(PKBetType kind) {
    // The configuration looks icons up by a 32-bit number, so the cast below must not narrow the
    // kind.
    static_assert(std::is_same_v<std::underlying_type_t<PKBetType>, std::int32_t>);
    const std::int32_t value = static_cast<std::int32_t>(kind);
    if (!IsKnownKind(kind)) {
        Host::Debug::LogError("No icon for the unknown bet kind " + std::to_string(value));
        return nullptr;
    }
    const std::shared_ptr<const GameAssetConfigs> configs = GameAssetConfigs::Instance();
    return configs ? configs->GetPKBetTypeSprite(value) : nullptr;
}

void PKPlayerBet::OnSetBet(PKBetType kind, std::int64_t amount) {
    // This must come before the kill by tag: the flight carries the same tag, and killing it would
    // drop its callback and leave its chips uncounted.
    CompleteMove();
    // Shown at once: a grow-in cut short earlier leaves no smaller stack behind.
    Host::Tweens::Kill(Host::TweenTag(*this));
    try {
        Host::GameObject* stack = panel.Get();
        if (stack != nullptr) {
            stack->SetActive(true);
            stack->transform().SetLocalScale(kFull);
        }
        Host::Ui::Image* icon = iconBet.Get();
        if (icon != nullptr) {
            // The icon's object may start hidden in the scene data; the image alone would not show it.
            icon->gameObject().SetActive(true);
            icon->SetEnabled(true);
        }
        betType = kind;
        bet = amount;
        if (icon != nullptr) {
            icon->SetSprite(SpriteOf(kind));
        }
        if (Host::Ui::Text* label = txtBet.Get()) {
            label->SetText("$" + GameUtils::FormatMoney(amount));
        }
        if (stack != nullptr) {
            // The last flight left the stack at its target, so it has to be brought back before
            // the icon is placed.
            stack->transform().SetLocalPosition(kHome);
        }
        Host::Transform* amountPart = TransformOf(panelBet);
        // Without an amount, as for a check with a total of 0, the amount part collapses and the
        // icon takes the component's own position; with one, the icon returns to its place beside
        // the amount.
        if (amount <= 0) {
            if (amountPart != nullptr) {
                amountPart->SetLocalScale(kNone);
            }
            if (icon != nullptr) {
                icon->transform().SetPosition(transform().position());
            }
        } else {
            if (amountPart != nullptr) {
                amountPart->SetLocalScale(kFull);
            }
            if (icon != nullptr) {
                icon->transform().SetLocalPosition(kHome);
            }
        }
    } catch (const std::exception& e) {
        Host::Debug::LogException(e, "bet stack");
        HideBet();
    }
}

void PKPlayerBet::OnAddBet(PKBetType kind, std::int64_t amount) {
    // OnSetBet completes the flight too, but its argument reads `bet` before that. With 400 chips
    // still gathering, a check would otherwise show 400 again instead of 0.
    CompleteMove();
    try {
        OnSetBet(kind, AddChips(bet, amount));
        Host::GameObject* stack = panel.Get();
        if (stack == nullptr) {
            return;
        }
        stack->transform().SetLocalScale(kNone);
        if (Host::Ui::Image* icon = iconBet.Get()) {
            icon->transform().SetLocalPosition(kHome);
        }
        Host::Transform* amountPart = TransformOf(panelBet);
        if (amountPart != nullptr) {
            amountPart->SetLocalScale(Host::Vec3{0, 1, 0});
        }
        Host::Sequence grow = Host::NewSequence();
        grow.Append(Host::Tweens::Scale(stack->transform(), 1.0f, kGrowSeconds));
        // The amount widens after the stack has grown, 0.3 s in all. With a total of 0 it stays at
        // zero width and the sequence ends after 0.2 s.
        if (bet > 0 && amountPart != nullptr) {
            grow.Append(Host::Tweens::ScaleX(*amountPart, 1.0f, kWidenSeconds));
        }
        grow.SetEase(Host::Ease::Linear).SetId(Host::TweenTag(*this)).SetLink(*this);
    } catch (const std::exception& e) {
        Host::Debug::LogException(e, "bet stack");
        Host::Tweens::Kill(Host::TweenTag(*this));
        HideBet();
    }
}

void PKPlayerBet::OnMoveBet(Host::Vec3 end, Callback callback) {
    // A flight still under way lands first, so its chips are not lost.
    CompleteMove();
    Host::Tweens::Kill(Host::TweenTag(*this));
    try {
        Host::GameObject* stack = panel.Get();
        // With no stack to animate, the move counts as done at once, so the caller's next step
        // still runs.
        if (stack == nullptr) {
            bet = 0;
            if (callback) {
                callback();
            }
            return;
        }
        Host::WeakRef<PKPlayerBet> self(*this);
        Host::Sequence move = Host::NewSequence();
        Host::Transform* amountPart = TransformOf(panelBet);
        if (amountPart != nullptr) {
            move.Append(Host::Tweens::ScaleX(*amountPart, 0.0f, kGatherSeconds));
        } else {
            // Keeps the flight's start at 0.15 s when there is no amount part to collapse.
            move.AppendInterval(kGatherSeconds);
        }
        if (Host::Ui::Image* icon = iconBet.Get()) {
            move.Join(Host::Tweens::Move(icon->transform(), transform().position(), kGatherSeconds));
        }
        // The total is zeroed between gathering and flying, so GetBetMoney still reports the chips
        // for the first 0.15 s.
        move.AppendCallback([self] {
            if (PKPlayerBet* b = self.Get()) {
                b->bet = 0;
                if (Host::Transform* part = TransformOf(b->panelBet)) {
                    part->SetLocalScale(kNone);
                }
            }
        });
        move.Append(Host::Tweens::Move(stack->transform(), end, kFlySeconds));
        move.AppendCallback([self, callback = std::move(callback)] {
            // The flight is marked finished before the callback runs, so a callback that calls
            // back into this stack does not try to complete it again. The weak reference is read
            // anew afterwards, since the callback may have destroyed the component.
            if (PKPlayerBet* b = self.Get()) {
                b->moving_ = false;
                b->flight_ = {};
            }
            if (callback) {
                callback();
            }
            if (PKPlayerBet* b = self.Get()) {
                b->HideBet();
            }
        });
        move.SetId(Host::TweenTag(*this)).SetLink(*this);
        moving_ = true;
        flight_ = move;
    } catch (const std::exception& e) {
        Host::Debug::LogException(e, "bet stack");
        Host::Tweens::Kill(Host::TweenTag(*this));
        moving_ = false;
        HideBet();
    }
}

void PKPlayerBet::CompleteMove() {
    if (!moving_) {
        return;
    }
    moving_ = false;
    // The state is cleared before Complete, which runs the flight's callbacks synchronously; a
    // nested call then finds nothing to complete.
    Host::Sequence flight = std::exchange(flight_, Host::Sequence{});
    if (flight.IsActive()) {
        flight.Complete();
    }
}

void PKPlayerBet::StopMove() {
    if (!moving_) {
        return;
    }
    moving_ = false;
    Host::Sequence flight = std::exchange(flight_, Host::Sequence{});
    if (flight.IsActive()) {
        flight.Kill();
    }
}

// The total stays, so a later OnAddBet would add to it; OnClear is the one that also resets it.
void PKPlayerBet::HideBet() {
    if (Host::GameObject* stack = panel.Get()) {
        stack->SetActive(false);
    }
}

void PKPlayerBet::OnClear() {
    HideBet();
    bet = 0;
}

void PKPlayerBet::Bind(PKPlayerBet& c, Host::ComponentBinding& b) {
    b.Reference("panel", c.panel);
    b.Reference("panelBet", c.panelBet);
    b.Reference("iconBet", c.iconBet);
    b.Reference("txtBet", c.txtBet);
}

} // namespace Poker
