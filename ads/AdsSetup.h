// Creation of the ads objects of the first scene, in the order they need: the mediation manager
// first (it registers itself and creates its records), then the configuration component that
// fills them and starts the networks, then the consent manager.
#pragma once

namespace MonetizationKorvend {

void CreateAdsObjects();

}  // namespace MonetizationKorvend
