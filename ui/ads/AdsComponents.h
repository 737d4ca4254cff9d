#pragma once

// Registers the rewarded-ad dialog's component type ("AdsDialog", with its handlers "ClickWatch" and
// "ClickCloseDialog") and the advertising service's ("AdsManager", for the start-up scene's services object)
// with the component registry. Call once at start-up, after the framework's own registration.
void RegisterAdsComponents();
