#pragma once

#include <any>
#include <string>

// What the home menu bars' buttons do, shared by the three bars.
namespace HomeActions {

// Opens the dialog at the template path through the dialog stack, with the data as its show data.
void ShowDialog(const std::string& path, std::any data = {});
// The coming-soon toast.
void ShowComingSoon();
// The sound every bar button ends with ("button_click").
void PlayButtonClick();

} // namespace HomeActions
