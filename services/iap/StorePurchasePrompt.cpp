/*
 * Puts the store's purchase questions to the player and hands each decision back through the
 * callback that came with it. Install hooks the component into the store; Ask keeps one question
 * and its callback; Reply closes it. With a panel the button press leads to Reply, otherwise
 * Update does, from the scripted answers.
 */
#include "services/iap/StorePurchasePrompt.h"

#include "framework/PromptPanel.h"
#include "host/core/GameObject.h"

StorePurchasePrompt& StorePurchasePrompt::Install(StandInStoreProvider& store, bool interactive) {
    Host::GameObject& object = Host::GameObject::Create("StorePurchasePrompt");
    Host::DontDestroyOnLoad(object);
    StorePurchasePrompt& prompt = object.AddComponent<StorePurchasePrompt>();
    prompt.store_ = &store;
    prompt.interactive_ = interactive;
    if (interactive) {
        prompt.panel_ = Host::WeakRef<PromptPanel>(PromptPanel::Create("StorePurchaseSheet"));
    }
    Host::WeakRef<StorePurchasePrompt> weak(prompt);
    // The store may still call this after the component is gone, so it holds a weak reference and
    // then answers false at once, leaving no purchase waiting.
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
    if (PromptPanel* panel = panel_.Get()) {
        Host::WeakRef<StorePurchasePrompt> self(*this);
        panel->Show(kTitle, question.title + "\n" + question.price, false, "Buy", "Cancel",
                    [self](bool buy, const std::string&) {
                        if (StorePurchasePrompt* live = self.Get()) {
                            live->Reply(buy);
                        }
                    });
    }
}

void StorePurchasePrompt::Reply(bool buy) {
    // The callback is taken out and the member cleared before the call, so a callback that asks
    // again finds no open question to cancel.
    StandInStoreProvider::Decision answer = std::move(answer_);
    answer_ = nullptr;
    if (PromptPanel* panel = panel_.Get(); panel != nullptr && panel->IsShown()) {
        panel->Hide();
    }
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
