#pragma once
// The player is short of coins. Where an advertising network exists they may watch an advertisement for
// more (a yes runs onAd, a no onDone); elsewhere nothing offers what cannot happen: they are told to climb
// for coins, and onDone follows the confirmation.
#include <functional>

void TellShortOfCoins(std::function<void()> onAd, std::function<void()> onDone);
