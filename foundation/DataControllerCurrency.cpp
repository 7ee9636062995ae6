// Currencies, energy and its regeneration, unlimited energy, purchase counts and named stamps.
#include "foundation/DataController.h"
#include "foundation/TopBarController.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/services/LiveSeam.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr int kGold = 1000000, kGem = 2000000, kEnergy = 3000000, kExp = 4000000;

KeyValue* FindKey(std::vector<KeyValue>& list, const std::string& key) {
    for (auto& kv : list)
        if (kv.Key == key) return &kv;
    return nullptr;
}

void CountUp(std::vector<KeyValue>& list, const std::string& key) {
    if (KeyValue* kv = FindKey(list, key)) {
        kv->Value = std::to_string(DataController::SafeInt(kv->Value, key) + 1);
        return;
    }
    list.emplace_back(key, "1");
}

engine::Routine OpenInfinityWindow(DataController* self) {
    co_await engine::WaitSeconds(1.0);
    self->IsInfinityEnergy = true;
}
}  // namespace

int DataController::SafeInt(const std::string& text, const std::string& what) {
    try {
        return keyvalue::ParseInt(text, "Value");
    } catch (const std::exception&) {
        engine::Log().error("stored value of {} is not a number: '{}'; read as 0", what, text);
        return 0;
    }
}

double DataController::SafeDouble(const std::string& text, const std::string& what) {
    try {
        return keyvalue::ParseDouble(text, "Value");
    } catch (const std::exception&) {
        engine::Log().error("stored value of {} is not a number: '{}'; read as 0", what, text);
        return 0;
    }
}

Collectible& DataController::GetCollectibleById(int id) {
    for (auto& c : gameData->collectibles)
        if (c.id == id) return c;
    gameData->collectibles.emplace_back(id, 0);
    return gameData->collectibles.back();
}

int DataController::Gold() { return GetCollectibleById(kGold).amount; }

void DataController::SetGold(int value) {
    auto& entry = GetCollectibleById(kGold);
    auto& liveops = Service<ILiveopsController>::Get();
    if (liveops.IsInAchievementEvent() && value > entry.amount) liveops.OnAddAchievementDataValue(5, value - entry.amount);
    GetCollectibleById(kGold).amount = value;
}

int DataController::Gem() { return GetCollectibleById(kGem).amount; }

void DataController::SetGem(int value) {
    auto& entry = GetCollectibleById(kGem);
    auto& liveops = Service<ILiveopsController>::Get();
    if (liveops.IsInAchievementEvent() && value < entry.amount) liveops.OnAddAchievementDataValue(7, entry.amount - value);
    GetCollectibleById(kGem).amount = value;
}

int DataController::Energy() { return GetCollectibleById(kEnergy).amount; }

void DataController::SetEnergy(int value) {
    auto& entry = GetCollectibleById(kEnergy);
    if (value <= ENERGY_MAX - 1 && entry.amount == ENERGY_MAX) gameData->EnergyTimeStamp = ToolHelper::ConvertToUnixTimeNow();
    entry.amount = value;
}

int DataController::EXP() { return GetCollectibleById(kExp).amount; }
void DataController::SetEXP(int value) { GetCollectibleById(kExp).amount = value; }

void DataController::AddEnergy(int value, bool updateUI) {
    SetEnergy(Energy() + value);
    if (!updateUI) return;
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(QelMessageType::OnDataChange));
}

void DataController::ApplyOfflineEnergy() {
    auto& energy = GetCollectibleById(kEnergy);
    if (energy.amount >= ENERGY_MAX) return;
    const auto r = EnergyRegeneration::Compute(energy.amount, gameData->EnergyTimeStamp, ToolHelper::ConvertToUnixTimeNow());
    // Stored directly: a rise never restarts the stamp, and nothing is on screen yet to redraw.
    // A record read with negative energy starts from 0.
    energy.amount = std::max(0, r.energy);
    gameData->EnergyTimeStamp = r.stamp;
}

void DataController::ActiveInfinityEnergy(int seconds) {
    if (gameData->InfinityEnergyTimeStamp == -1) {
        gameData->InfinityEnergyTimeStamp = GlobalTimer::Now();
        gameData->InfinityEnergyDuration = 0;
    }
    gameData->InfinityEnergyDuration += seconds;
    if (IsActiveAndEnabled())
        StartRoutine(OpenInfinityWindow(this));
    else
        IsInfinityEnergy = true;
}

int DataController::GetInfinityEnergyRemain() {
    return static_cast<int>(gameData->InfinityEnergyTimeStamp + gameData->InfinityEnergyDuration - GlobalTimer::Now());
}

void DataController::CheckInfinityEnergyExpiry() {
    if (!isInitData || gameData->InfinityEnergyTimeStamp == -1) return;
    if (GlobalTimer::Now() > gameData->InfinityEnergyTimeStamp + gameData->InfinityEnergyDuration) {
        gameData->InfinityEnergyTimeStamp = -1;
        gameData->InfinityEnergyDuration = -1;
        IsInfinityEnergy = false;
        if (auto* bar = TopBarController::Find()) bar->ActiveUnlimitedEnergyUI(false);
    } else {
        IsInfinityEnergy = true;
    }
}

void DataController::AddListIAP(const std::string& packId) {
    AddListIAPDaily(packId);
    CountUp(gameData->ListIAP, packId);
}

void DataController::AddListIAPDaily(const std::string& packId) { CountUp(gameData->ListIAPDaily, packId); }

bool DataController::IsBuyIAPPack(const std::string& packId) const {
    return std::any_of(gameData->ListIAP.begin(), gameData->ListIAP.end(), [&](const KeyValue& kv) { return kv.Key == packId; });
}

bool DataController::IsBuyIAPDailyPack(const std::string& packId) const {
    return std::any_of(gameData->ListIAPDaily.begin(), gameData->ListIAPDaily.end(),
                       [&](const KeyValue& kv) { return kv.Key == packId; });
}

double DataController::GetTimeStamp(const std::string& key) {
    if (KeyValue* kv = FindKey(gameData->ListTimeStamp, key)) return SafeDouble(kv->Value, key);
    const double now = GlobalTimer::Now();
    gameData->ListTimeStamp.emplace_back(key, fmt::format("{}", now));
    SaveData(false);
    return now;
}

bool DataController::isShopPopUpCoolDown() const { return ToolHelper::ConvertToUnixTimeNow() > shopPopUpCoolDown; }

}  // namespace game
