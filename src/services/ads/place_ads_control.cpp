/*
 * Creates the game object that carries the ads component, unless an instance already exists.
 */
#include "services/ads/place_ads_control.h"

#include "services/ads/ads_control.h"
#include "engine/scene/game_object.h"

void PlaceAdsControl() {
  if (AdsControl::Instance()) return;
  engine::GameObject::Create("AdsControl")->AddComponent<AdsControl>();
}
