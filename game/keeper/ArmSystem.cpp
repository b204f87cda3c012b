// How an ArmSystem field reads from a scene file and writes back.

#include "engine/core/FieldJson.h"
#include "engine/core/SceneObject.h"
#include "game/keeper/GoalKeeper.h"

namespace topbin {

void FieldTraits<ArmSystem>::read(ArmSystem& v, const JsonIn& in, FieldContext& c) {
    const Json& j = in.json();
    if (!j.is_object()) c.fail("expected {\"bone1\": path, \"bone2\": path, \"bone3\": path}");
    // A misspelt key is reported here; the loop below looks up only the three known names and
    // would pass over it.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "bone1" && it.key() != "bone2" && it.key() != "bone3")
            c.fail("unknown key '" + it.key() + "' (bone1, bone2, bone3)");
    // Paired with names by index, so both arrays must keep the same order.
    Ref<Transform>* bones[] = {&v.bone1, &v.bone2, &v.bone3};
    const char* names[] = {"bone1", "bone2", "bone3"};
    for (int i = 0; i < 3; ++i) {
        // An absent key leaves that bone as it was in v, so a partial object changes only the
        // bones it names.
        if (!j.contains(names[i])) continue;
        c.push(names[i]);
        readFieldJson(*bones[i], j[names[i]], c);
        c.pop();
    }
}

void FieldTraits<ArmSystem>::write(const ArmSystem& v, JsonOut& out) {
    // Writes all three keys every time, spelled as read() accepts them.
    out.json() =
        Json{{"bone1", fieldJson(v.bone1)}, {"bone2", fieldJson(v.bone2)}, {"bone3", fieldJson(v.bone3)}};
}

} // namespace topbin
