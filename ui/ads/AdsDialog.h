#pragma once

#include "framework/BaseDialog.h"
#include "framework/DialogPaths.h"
#include "host/core/Object.h"

#include <any>
#include <cstdint>
#include <functional>
#include <string>

namespace Host {
class ComponentBinding;
}

namespace Host::Ui {
class Text;
}

// Free gold for a rewarded video: states the reward, shows a loading text while the advertising service
// fetches and plays the video, and after a completed video whose reward the game server confirmed asks for
// the player's gold again and states the gold received. Opened with the reward of the client configuration
// (a boxed 64-bit amount).
class AdsDialog : public BaseDialog {
public:
    // Binds the template data of the component.
    static void Bind(AdsDialog& c, Host::ComponentBinding& b);
    static constexpr const char* kTemplatePath = DialogPaths::AdsDialog;

    std::string titleBeforeWatch, titleAftereWatch, desBeforeWatch, desAftereWatch, desLoading;
    Host::WeakRef<Host::Ui::Text> txtTitle, txtDescrip;
    // The reward announced before watching, and as text.
    std::int64_t coinGet = 0;
    std::string coinFormat;

    void OnShow(std::any showData, std::function<void()> callback) override;
    void ParseLanguagekey();
    void ParseData();
    void ShowContentBeforeWatch();
    void ShowLoading();
    void ShowContentAfterWatch(std::int64_t coin);
    // The watch button.
    void ClickWatch();
    // The advertising service's answer: the gold the server credited, or -1 for a video not watched.
    void OnWatchAdsReward(std::int64_t coin);

private:
    void SetTitle(const std::string& text);
    void SetDescription(const std::string& text);
};
