#pragma once
// A widget's handler, bound in the scene file to public methods of components:
//   "onClick": {"call": "menumanager.OpenPanel", "arg": "shop"}
//   "onClick": {"call": "Shoot.enableTouch", "target": "BallParent/Ball"}
//   "onValueChanged": [{"call": "SoundManager.onClick_Button"}, {"call": "GKDebug.OnChangeLevel"}]
//   "onClick": null                                  bound to nothing (also when absent)
// "call"    "<registered component type>.<method listed in its describe()>".
// "arg"     text, number or true/false, passed to the method; it must fit the method's argument
//           (a whole number for an int, any number for a float). Without it a toggle passes its
//           new state, a slider its value and a drop-down its index; a method that takes no
//           argument gets none.
// "target"  the object whose component answers: a path of names from a root object of the
//           running game ("Canvas/Shop"). Without it the first live component of the type
//           anywhere answers.
// Several calls run in the order written. The type, the method and the argument are checked when
// the file is read; the component is looked up at every call (it may be created after the UI),
// and a missing one is a warning in the log, not a crash.

#include "engine/core/Reflection.h"

#include <string>
#include <string_view>
#include <vector>

namespace topbin {

/// What a widget passes when a call gives no "arg".
enum class UiValue { None, Bool, Float, Int };

struct UiCall {
    std::string type;   ///< registered component type
    std::string method; ///< registered method of that type
    std::string target; ///< object path; empty: the first live component of the type
    MethodArg arg;      ///< monostate: the widget's value, or nothing
};

class UiBinding {
public:
    explicit UiBinding(UiValue passes = UiValue::None) : passes_(passes) {}

    std::vector<UiCall> calls;

    UiValue passes() const { return passes_; }
    bool bound() const { return !calls.empty(); }
    /// Runs every call, for `event` ("onClick") of widget `from`, with `value` where a call has
    /// no "arg". A call that cannot run logs one warning and the others still run. Returns how
    /// many calls ran.
    int invoke(const Component& from, std::string_view event, const MethodArg& value = {}) const;

private:
    UiValue passes_;
};

TOPBIN_FIELD_TRAITS(UiBinding);

} // namespace topbin
