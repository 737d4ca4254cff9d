/*
 * Folds a list of draw items into one running 64-bit hash, so two lists can be compared by a
 * single number. AddItems mixes in the item count, then a separate digest of each item; every Add
 * overload here ends in Mix, which updates the shared hash_. Order counts: the same values added
 * in another order give another result.
 */
#include "host/render/FrameSignature.h"

#include "host/core/Transform.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

#include <cstring>

namespace Host::Render {
namespace {

constexpr uint64_t kMultiplier = 0xff51afd7ed558ccdull;

uint64_t Mix(uint64_t h, uint64_t v) {
    // The added constant makes a zero value change the state too, even when h is 0.
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= kMultiplier;
    // Multiplication carries only upwards, so the high half is folded back into the low bits.
    return h ^ (h >> 32);
}

} // namespace

void FrameSignature::Add(uint64_t v) {
    hash_ = Mix(hash_, v);
}

void FrameSignature::Add(float v) {
    // Hashes the bit pattern, not the value: 0.0f and -0.0f count as different.
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Add(static_cast<uint64_t>(bits));
}

void FrameSignature::Add(const Ui::Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
}

void FrameSignature::AddBytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // The size goes in first because the tail is zero-padded: "a" and "a\0" give the same word and
    // differ only here.
    Add(static_cast<uint64_t>(size));
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, p + i, 8);
        Add(word);
    }
    if (i < size) {
        uint64_t word = 0;
        std::memcpy(&word, p + i, size - i);
        Add(word);
    }
}

const Ui::Text* FrameSignature::CaretText() {
    const auto* field = dynamic_cast<const Ui::InputField*>(Ui::EventSystem::Focused());
    return field ? field->textComponent() : nullptr;
}

void FrameSignature::AddItems(const std::vector<Ui::DrawItem>& items) {
    const Ui::Text* caretText = CaretText();
    Add(static_cast<uint64_t>(items.size()));
    for (const Ui::DrawItem& item : items)
        Add(ItemDigest(item, caretText));
}

uint64_t FrameSignature::ItemDigest(const Ui::DrawItem& item, const Ui::Text* caretText) {
    // Starts from a fresh state, so the digest doesn't depend on the items before it.
    FrameSignature d;
    d.AddItem(item, caretText);
    return d.value();
}

void FrameSignature::AddItem(const Ui::DrawItem& item, const Ui::Text* caretText) {
    // Identity is the graphic's address, so signatures compare only within one process run.
    Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(item.graphic)));
    for (const Vec2& c : item.corners)
        Add(c);
    Add(item.color);
    Add(item.alpha);
    if (item.clip) {
        Add(item.clip->x);
        Add(item.clip->y);
        Add(item.clip->width);
        Add(item.clip->height);
    } else {
        Add(uint64_t{0});
    }
    if (const auto* image = dynamic_cast<const Ui::Image*>(item.graphic)) {
        const Ui::Sprite* sprite = image->sprite().get();
        Add(sprite ? sprite->Id() : uint64_t{0});
        // Packs the fields into separate bits: type 1, method 2, origin 3 give 0x30201. Going
        // through uint32_t keeps a negative origin from sign-extending over the flags at 48 and
        // 56.
        Add(static_cast<uint64_t>(image->type()) | static_cast<uint64_t>(image->fillMethod()) << 8 |
            static_cast<uint64_t>(static_cast<uint32_t>(image->fillOrigin())) << 16 |
            static_cast<uint64_t>(image->fillClockwise()) << 48 |
            static_cast<uint64_t>(image->preserveAspect()) << 56);
        Add(image->fillAmount());
        const Ui::Rect rect = item.rectTransform().rect();
        Add(Vec2{rect.x, rect.y});
        Add(Vec2{rect.width, rect.height});
    } else if (const auto* text = dynamic_cast<const Ui::Text*>(item.graphic)) {
        Add(text->text());
        // Bit 48 marks the focused field's text, so moving the focus alone changes the digest.
        Add(static_cast<uint64_t>(static_cast<uint32_t>(text->fontSize())) |
            static_cast<uint64_t>(text->bold()) << 32 | static_cast<uint64_t>(text->wrap()) << 33 |
            static_cast<uint64_t>(text->richText()) << 34 |
            static_cast<uint64_t>(text->alignment()) << 40 |
            static_cast<uint64_t>(text == caretText) << 48);
        Add(text->tint());
        const Ui::Rect rect = item.rectTransform().rect();
        Add(Vec2{rect.x, rect.y});
        Add(Vec2{rect.width, rect.height});
        const Vec3 scale = text->transform().lossyScale();
        Add(scale.x);
        Add(scale.y);
    }
}

} // namespace Host::Render
