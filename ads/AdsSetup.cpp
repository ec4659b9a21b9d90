#include "ads/AdsSetup.h"

#include "ads/MonetizationManager.h"
#include "engine/core/GameObject.h"

namespace MonetizationKorvend {

void CreateAdsObjects() {
  hr::GameObject::Create("MonetizationManager").AddComponent<MonetizationManager>();
}

}  // namespace MonetizationKorvend
