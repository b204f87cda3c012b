#pragma once
// One defender's kit as a renderer of three materials (back number, front number, shirt). The
// body is drawn by its parts; the kit makes the materials its own and hands them to the parts
// that wear them, so that a new number, kit or alpha on a material shows on the body at once.

#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <string_view>
#include <vector>

namespace topbin {

class DefenderKit : public Renderer {
public:
    Ref<MeshRenderer> _numberBack, _numberFront; ///< wear materials 0 and 1
    std::vector<Ref<MeshRenderer>> _shirt;       ///< wear material 2
    std::vector<Ref<MeshRenderer>> _body;        ///< skin, shorts, socks, boots: fade with the shirt

    /// Hands the materials to the parts; once, however often it is called.
    void dress();
    /// The body's own materials take the shirt's shader and this alpha.
    void fadeBody(std::string_view shader, float alpha);
    /// Around every part that is drawn.
    Bounds bounds() const override;

    void awake() override { dress(); }
    static void describe(Fields& f);

private:
    bool _dressed = false;
};

} // namespace topbin
