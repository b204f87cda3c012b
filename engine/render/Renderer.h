#pragma once
// The base of everything drawn: its materials, its enabled flag (the component's) and its
// world bounds.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace topbin {

class Renderer : public Component {
public:
    /// Material 0 as shared with every renderer that names it. A renderer without materials is
    /// given a blank one of its own.
    Material& sharedMaterial();
    void setSharedMaterial(MaterialRef m);
    std::vector<MaterialRef>& sharedMaterials() { return materials_; }
    const std::vector<MaterialRef>& sharedMaterials() const { return materials_; }
    /// This renderer's own copy of material 0, made on first use; changes to it show here only.
    Material& material();
    /// Own copies of every material, made on first use.
    std::vector<MaterialRef>& materials();

    /// World-space box around what is drawn.
    virtual Bounds bounds() const = 0;

protected:
    static void describeRenderer(Fields& f);

private:
    MaterialRef ownCopy(size_t i);
    std::vector<MaterialRef> materials_;
    std::vector<MaterialRef> copies_; ///< materials this renderer made for itself
};

} // namespace topbin
