#pragma once
// The first-run guide of the main menu: pointing hands that lead a new player from the start
// button through the shop to the modes, until the first match is entered ("gameplay" = 1).
// Pointers by index: 1 after LetsGo; 2 while the shop is open before a kicker is chosen; 3 and 4
// once a kicker is chosen (3 until the shop or the modes open again). The menu and the shop show
// and hide them through showPointer/hidePointer, which do nothing once the guide has ended.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <vector>

namespace topbin {

class Tutorial : public Component {
public:
    static inline std::shared_ptr<Tutorial> instance;

    std::vector<Ref<SceneObject>> buttonsMainPanel; ///< the main panel's buttons
    std::vector<Ref<SceneObject>> pointers;         ///< the guide's hands, used by index
    Ref<SceneObject> point;                         ///< the first hand

    /// Where a moment of the menu leaves the pointers while the guide runs.
    enum class Moment { LetsGo, ShopOpened, KickerSelected, ModesOpened };
    struct PointerChange {
        int index;
        bool shown;
    };
    /// The pointers a moment shows and hides, in order.
    static std::vector<PointerChange> changesFor(Moment m);

    void awake() override;
    void start() override;
    /// Bound to the first-run start button.
    void LetsGo();
    /// Applies a moment's changes while "gameplay" is 0.
    void at(Moment m);
    /// Whether the guide still runs (no match entered yet).
    bool running() const;
    static void describe(Fields& f);

private:
    void setPointer(int index, bool shown);
};

} // namespace topbin
