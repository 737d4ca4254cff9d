#include "services/iap/StorePurchasePrompt.h"

#include "host/core/GameObject.h"

#include <imgui.h>

StorePurchasePrompt& StorePurchasePrompt::Install(StandInStoreProvider& store, bool interactive) {
    Host::GameObject& object = Host::GameObject::Create("StorePurchasePrompt");
    Host::DontDestroyOnLoad(object);
    StorePurchasePrompt& prompt = object.AddComponent<StorePurchasePrompt>();
    prompt.store_ = &store;
    prompt.interactive_ = interactive;
    Host::WeakRef<StorePurchasePrompt> weak(prompt);
    store.prompt = [weak](const StandInStoreProvider::Question& question,
                          StandInStoreProvider::Decision answer) {
        if (StorePurchasePrompt* live = weak.Get()) {
            live->Ask(question, std::move(answer));
        } else {
            answer(false);
        }
    };
    return prompt;
}

void StorePurchasePrompt::Ask(const StandInStoreProvider::Question& question,
                              StandInStoreProvider::Decision answer) {
    // A second sheet while one is open: the older one is cancelled.
    if (answer_) {
        Reply(false);
    }
    question_ = question;
    answer_ = std::move(answer);
    framesWaiting_ = 0;
}

void StorePurchasePrompt::Reply(bool buy) {
    StandInStoreProvider::Decision answer = std::move(answer_);
    answer_ = nullptr;
    if (answer) {
        answer(buy);
    }
}

void StorePurchasePrompt::Update() {
    // The answer never comes inside the call that asked: the buyer finishes its own steps first.
    if (!answer_ || interactive_ || ++framesWaiting_ < 2) {
        return;
    }
    bool buy = false;
    if (store_ != nullptr && !store_->scripted.empty()) {
        buy = store_->scripted.front();
        store_->scripted.pop_front();
    }
    Reply(buy);
}

void StorePurchasePrompt::OnGUI() {
    if (!answer_ || !interactive_) {
        return;
    }
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::Begin("Stand-in store", nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetWindowFontScale(1.5f);
    ImGui::TextUnformatted(kTitle);
    ImGui::Separator();
    ImGui::TextUnformatted(question_.title.c_str());
    ImGui::TextUnformatted(question_.price.c_str());
    const bool buy = ImGui::Button("Buy");
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel");
    ImGui::End();
    if (buy) {
        Reply(true);
    } else if (cancel) {
        Reply(false);
    }
}
