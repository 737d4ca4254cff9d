#pragma once

#include "host/core/Component.h"

#include <functional>
#include <optional>
#include <string>

class PromptPanel;
class StandInSocialProvider;

namespace Zorvex::Client {

// The stand-in social-login provider's question, "Continue as a test player?", with a name field and
// Continue / Cancel, a modal prompt panel in the window. Headless there is nobody to ask: each question is
// answered one frame later from the provider's scripted answers, or cancelled when there are none.
class TestPlayerPrompt : public Host::Component {
public:
    using Answer = std::function<void(std::optional<std::string>)>;

    // Makes the persistent object carrying the prompt and points the provider's questions at it.
    static TestPlayerPrompt& Install(StandInSocialProvider& provider, bool interactive);

    void Ask(Answer answer);
    bool Asking() const { return static_cast<bool>(answer_); }

protected:
    void Update() override;

private:
    void Reply(std::optional<std::string> name);

    StandInSocialProvider* provider_ = nullptr;
    bool interactive_ = false;
    Answer answer_;
    int framesWaiting_ = 0;
    Host::WeakRef<PromptPanel> panel_;
};

// Draws GameManager's on-screen log (its text and a "Clear" button) in the immediate-mode pass.
void InstallLogOverlay();

} // namespace Zorvex::Client
