#pragma once
// One goalkeeper kit that the match keeper can wear: an entry of the match flow's
// CharacterSelected. When its object becomes active it dresses the keepers in the look of its
// kit's model: each drawn part takes the model's shape and whether it shows (hair, glove size),
// and each material the model's colour, texture and shader. The keepers keep their own material
// objects, so whatever holds one of them (a fade) goes on working. The model itself stays hidden.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace topbin {

class KeeperDress : public Component {
public:
    Ref<SceneObject> _kit; ///< the kit's model (a hidden KeeperKitN); none: the keepers' own look
    std::vector<Ref<SceneObject>> _keepers; ///< the keeper and its mirror clone, built as a KeeperKit

    void onEnable() override { dress(); }
    /// Copies the kit's look onto every keeper; parts a keeper lacks are skipped.
    void dress();
    static void describe(Fields& f);
};

} // namespace topbin
