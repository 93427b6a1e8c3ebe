#include "world/items/item.h"

#include "services/bus/notifications.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/game_object.h"
#include "data/gamedata/game_data.h"
#include "services/scene/scene_services.h"

void Item::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // Reports of one physics step arrive together; once taken, a second contact in the same batch
  // must not pay again.
  if (!gameObject().activeInHierarchy()) return;
  NotiCenter& bus = SceneServices::Notification();
  if (ItemType == eItemType::CoinPocket)
    bus.Send(Notifications::ItemLooted, {eItemType::CoinPocket, GameData::BM::GetRandomCoinsInCoinPocket()});
  else
    bus.Send(Notifications::ItemLooted, {ItemType});
  bus.Send(Notifications::NeedsToObjectPooling, {&gameObject()});
  gameObject().SetActive(false);
}
