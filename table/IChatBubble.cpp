/*
 * Shows one chat line at a time: the text is shortened, the panel is sized to it, and a fade in,
 * hold and fade out run as one sequence tagged with the bubble. OnClear kills by that tag, so
 * OnShowChat calls it first to keep an older sequence from fighting over the alpha.
 */
#include "table/IChatBubble.h"

#include "host/core/ComponentRegistry.h"
#include "host/core/Debug.h"
#include "host/core/Tween.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiTweens.h"

#include <exception>

namespace {
// In UTF-8 a continuation byte has the bits 10xxxxxx; any other byte starts a code point.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

void IChatBubble::Bind(IChatBubble& c, Host::ComponentBinding& b) {
    b.Reference("can", c.can);
    b.Reference("panel", c.panel);
    b.Reference("txtChat", c.txtChat);
}

std::string IChatBubble::Truncate(std::string_view text) {
    std::size_t points = 0;
    std::size_t keptEnd = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(text[i])) {
            continue;
        }
        // True at the first byte of the 15th code point, so keptEnd becomes the byte length of the
        // first 14.
        if (points == kKeptChars) {
            keptEnd = i;
        }
        ++points;
    }
    // 16 code points pass unchanged; 17 become 14 plus the two dots.
    if (points <= kMaxChars) {
        return std::string(text);
    }
    return std::string(text.substr(0, keptEnd)) + "..";
}

void IChatBubble::OnShowChat(const std::string& line, float time) {
    OnClear();
    try {
        const std::string shown = Truncate(line);
        Host::Ui::Text* label = txtChat.Get();
        if (label != nullptr) {
            // A player's line is shown as typed: markup in it stays text.
            label->SetRichText(false);
            label->SetText(shown);
        }
        // The width is read after SetText so that it fits the new line; the height is kept.
        if (Host::Ui::RectTransform* rect = panel.Get(); rect != nullptr && label != nullptr) {
            rect->SetSizeDelta(Host::Vec2{label->preferredWidth() + kPadding, rect->sizeDelta().y});
        }
        Host::Ui::CanvasGroup* group = can.Get();
        if (group == nullptr) {
            return;
        }
        Host::NewSequence()
            .Append(Host::Ui::Tweens::Fade(*group, 1.0f, kFadeSeconds))
            .AppendInterval(time)
            .Append(Host::Ui::Tweens::Fade(*group, 0.0f, kFadeSeconds))
            .SetId(Host::TweenTag(*this))
            .SetLink(*this);
    } catch (const std::exception& e) {
        // A failure part way leaves the bubble hidden, and a standard exception ends in the log.
        OnClear();
        Host::Debug::LogException(e, "chat bubble");
    }
}

void IChatBubble::OnClear() {
    Host::Tweens::Kill(Host::TweenTag(*this));
    if (Host::Ui::CanvasGroup* group = can.Get()) {
        group->SetAlpha(0);
    }
}

void IChatBubble::OnEnable() {
    if (Host::Ui::CanvasGroup* group = can.Get()) {
        group->SetAlpha(0);
    }
}
