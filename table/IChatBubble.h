#pragma once

#include "host/core/Component.h"
#include "host/core/Object.h"

#include <string>
#include <string_view>

namespace Host {
class ComponentBinding;
namespace Ui {
class CanvasGroup;
class RectTransform;
class Text;
} // namespace Ui
} // namespace Host

// The chat bubble over a seat: fades in over 0.5 s, holds, fades out over 0.5 s. A line longer than 16
// characters is cut to its first 14 followed by "..", counting whole code points (never cutting inside
// one). Hidden when its object is enabled; a new line restarts it.
class IChatBubble : public Host::Component {
public:
    // Binds the template data of the component ("can", "panel", "txtChat").
    static void Bind(IChatBubble& c, Host::ComponentBinding& b);
    static constexpr std::size_t kMaxChars = 16;
    static constexpr std::size_t kKeptChars = 14;
    static constexpr float kFadeSeconds = 0.5f;
    // Added to the text's preferred width for the bubble's width.
    static constexpr float kPadding = 60.0f;

    Host::WeakRef<Host::Ui::CanvasGroup> can;
    Host::WeakRef<Host::Ui::RectTransform> panel;
    Host::WeakRef<Host::Ui::Text> txtChat;

    void OnShowChat(const std::string& chat, float time);
    // Stops the bubble's tweens and hides it.
    void OnClear();

    // The text as the bubble shows it.
    static std::string Truncate(std::string_view text);

protected:
    void OnEnable() override;
};
