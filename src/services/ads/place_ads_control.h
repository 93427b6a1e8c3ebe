#pragma once
// The ads object belongs in the first scene and outlives it; a scene that may come first places one,
// and a second one gives way to the first (AdsControl::Awake).
void PlaceAdsControl();
