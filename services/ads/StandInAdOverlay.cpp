// The stand-in network's full-screen ad panel, drawn in the immediate-mode pass.
#include "services/ads/StandInAdNetwork.h"

#include <cmath>
#include <imgui.h>
#include <string>

// Rebuilds the whole panel on every pass from showing_, secondsLeft_ and rewardSent_; it changes
// nothing itself except through Close at the end.
void StandInAdNetwork::DrawShown() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Position and size are set on every pass, so the panel keeps covering the viewport after a
    // resize.
    ImGui::SetNextWindowPos(viewport->Pos, ImGuiCond_Always);
    ImGui::SetNextWindowSize(viewport->Size, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(1.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(12, 16, 20, 255));
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, IM_COL32(212, 166, 64, 255));
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(60, 70, 84, 255));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(84, 96, 112, 255));
    ImGui::Begin("##standin-ad", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Set before any text is measured, so CalcTextSize below already returns the doubled size.
    ImGui::SetWindowFontScale(2.0f);

    const ImVec2 size = ImGui::GetWindowSize();
    // Margins follow the width: at 1000 pixels this is 60, and the close button ends 30 from the
    // right edge.
    const float margin = size.x * 0.06f;

    // The close button, top right, always there.
    const float closeWidth = ImGui::CalcTextSize(kCloseCaption).x + 40.0f;
    ImGui::SetCursorPos(ImVec2(size.x - closeWidth - margin * 0.5f, margin * 0.4f));
    // The click is only remembered here and acted on after the window is finished.
    const bool close = ImGui::Button(kCloseCaption, ImVec2(closeWidth, 0.0f));

    ImGui::SetCursorPos(ImVec2(margin, size.y * 0.22f));
    ImGui::TextColored(ImVec4(0.96f, 0.77f, 0.26f, 1.0f), "%s", kVideoTitle);

    // The "video": a dark screen with a play mark.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Draw-list calls take screen coordinates while SetCursorPos takes window ones, so the
    // window's origin is added.
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 screenMin(origin.x + margin, origin.y + size.y * 0.32f);
    const ImVec2 screenMax(origin.x + size.x - margin, origin.y + size.y * 0.68f);
    draw->AddRectFilled(screenMin, screenMax, IM_COL32(30, 42, 48, 255), 18.0f);
    draw->AddRect(screenMin, screenMax, IM_COL32(212, 166, 64, 255), 18.0f, 0, 4.0f);
    const ImVec2 centre((screenMin.x + screenMax.x) * 0.5f, (screenMin.y + screenMax.y) * 0.5f);
    // For a height of 1000 the screen is 360 tall and the mark 79.2; the triangle reaches about 55
    // left and 79 right of the centre.
    const float mark = (screenMax.y - screenMin.y) * 0.22f;
    draw->AddTriangleFilled(ImVec2(centre.x - mark * 0.7f, centre.y - mark),
                            ImVec2(centre.x - mark * 0.7f, centre.y + mark),
                            ImVec2(centre.x + mark, centre.y), IM_COL32(247, 214, 122, 255));

    ImGui::SetCursorPos(ImVec2(margin, size.y * 0.72f));
    if (showing_ == Showing::Video) {
        ImGui::TextUnformatted(kVideoCaption);
        // With 2 of 5 s left the bar stands at 0.6; a video length of zero counts as fully watched
        // and avoids the division. The label rounds up, so 1.2 s reads "Reward in 2 s".
        const float watched = videoSeconds > 0.0f ? 1.0f - secondsLeft_ / videoSeconds : 1.0f;
        const std::string status =
            rewardSent_ ? std::string(kRewardEarned)
                        : "Reward in " + std::to_string(static_cast<int>(std::ceil(secondsLeft_))) + " s";
        // The caption's line break put the cursor back at the window's padding, so the margin is
        // set again.
        ImGui::SetCursorPosX(margin);
        ImGui::ProgressBar(watched, ImVec2(size.x - 2.0f * margin, 0.0f), status.c_str());
    } else {
        ImGui::TextUnformatted(kInterstitialCaption);
    }
    ImGui::End();
    // Must match the four colours pushed above.
    ImGui::PopStyleColor(4);
    // Close sends events to the client, so it waits until the window and style stack are balanced
    // again.
    if (close) {
        Close();
    }
}
