/*
 * Connects two framework hooks to the window: the social provider's question and the log drawing
 * of GameManager. A question enters through the provider's prompt function and is held in answer_
 * until Reply passes on a name, or nothing for a cancel. With a window the panel's buttons lead to
 * Reply; headless, Update does so from the scripted answers. At most one question is open at a
 * time. The log hook keeps no state here and reads the manager it is given on each draw.
 */
#include "apps/zorvex/ClientOverlays.h"

#include "framework/FBManager.h"
#include "framework/GameManager.h"
#include "framework/PromptPanel.h"
#include "host/core/GameObject.h"

#include <imgui.h>

namespace Zorvex::Client {

TestPlayerPrompt& TestPlayerPrompt::Install(StandInSocialProvider& provider, bool interactive) {
    Host::GameObject& object = Host::GameObject::Create("TestPlayerPrompt");
    Host::DontDestroyOnLoad(object);
    TestPlayerPrompt& prompt = object.AddComponent<TestPlayerPrompt>();
    prompt.provider_ = &provider;
    prompt.interactive_ = interactive;
    if (interactive)
        prompt.panel_ = Host::WeakRef<PromptPanel>(PromptPanel::Create("TestPlayerQuestion"));
    // The provider keeps this function and may outlive the component. Once the component is gone a
    // question is cancelled at once, so the asker still gets its answer.
    Host::WeakRef<TestPlayerPrompt> weak(prompt);
    provider.prompt = [weak](Answer answer) {
        if (TestPlayerPrompt* live = weak.Get())
            live->Ask(std::move(answer));
        else
            answer(std::nullopt);
    };
    return prompt;
}

void TestPlayerPrompt::Ask(Answer answer) {
    // A second question while one is open: the older one is cancelled, the provider answers in order.
    if (answer_)
        Reply(std::nullopt);
    answer_ = std::move(answer);
    framesWaiting_ = 0;
    if (PromptPanel* panel = panel_.Get()) {
        Host::WeakRef<TestPlayerPrompt> self(*this);
        panel->Show(StandInSocialProvider::kQuestion, "", true, "Continue", "Cancel",
                    [self](bool go, const std::string& name) {
                        if (TestPlayerPrompt* live = self.Get())
                            live->Reply(go ? std::optional<std::string>(name) : std::nullopt);
                    });
    }
}

// The answer is taken out and the panel hidden before the callback runs, so a callback that asks
// again opens a fresh question instead of having it cleared. The explicit null is needed because a
// moved-from std::function may still hold something, and Asking relies on it being empty.
void TestPlayerPrompt::Reply(std::optional<std::string> name) {
    Answer answer = std::move(answer_);
    answer_ = nullptr;
    if (PromptPanel* panel = panel_.Get(); panel != nullptr && panel->IsShown())
        panel->Hide();
    if (answer)
        answer(std::move(name));
}

// Ask sets the counter to 0; the first Update makes it 1 and returns, the second makes it 2 and
// replies. It counts only while a headless question is open.
void TestPlayerPrompt::Update() {
    // The answer never comes inside the call that asked: the caller finishes its own steps first.
    if (!answer_ || interactive_ || ++framesWaiting_ < 2)
        return;
    std::optional<std::string> next;
    if (provider_ != nullptr && !provider_->scripted.empty()) {
        next = provider_->scripted.front();
        provider_->scripted.pop_front();
    }
    Reply(std::move(next));
}

void InstallLogOverlay() {
    GameManager::drawLogOverlay = [](GameManager& manager) {
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(viewport->WorkPos, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x * 0.5f, viewport->WorkSize.y * 0.4f),
                                 ImGuiCond_FirstUseEver);
        ImGui::Begin("Log", nullptr, ImGuiWindowFlags_NoSavedSettings);
        // The scale is relative to the loaded font: a wanted size of 26 over a font of 13 would
        // give 2.
        ImGui::SetWindowFontScale(static_cast<float>(GameManager::kLogFontSize) / ImGui::GetFont()->FontSize);
        if (ImGui::Button(GameManager::kLogClearCaption))
            manager.ClearLog();
        ImGui::BeginChild("lines");
        ImGui::TextUnformatted(manager.message.data(), manager.message.data() + manager.message.size());
        // Follows new lines only when the view is already at the bottom, so a reader who has
        // scrolled up is not pulled away.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY())
            ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
        ImGui::End();
    };
}

} // namespace Zorvex::Client
