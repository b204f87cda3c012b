#pragma once
// Scene and template files: JSON read into scene objects without running any hook.
//
// Scene file (assets/scenes/<Name>.json):
//   { "materials": { "<name>": { ...render material... }, ... },   optional, defined first
//     "objects": [ <object>, ... ] }                                 optional; file order
// A scene may build on another:
//   { "base": "GamePlay",                     scenes/GamePlay.json's objects come first, read
//                                             (and their errors named) in that file
//     "leave": ["MatchFlow"],                 top-level objects of the base not taken
//     "parts": { "KeeperPanels/Panels": { "tag": ..., "active": ..., "components": [ ... ] } },
//                                             objects already read (the base's or this file's), by
//                                             path: their tag, whether they are active, components
//     "materials": ..., "objects": [ ... ] }  as above, after the base's
//   The base and this file share one set of top-level names, the base's first: this file's
//   references reach the base's objects, and an object that stands in for a left-out one under
//   its name takes the base's references to it. A base may have a base, never itself.
// Object:
//   { "name": "Goal",                 required, a non-empty string
//     "tag": "Untagged", "layer": 0,  optional; layer 0..31
//     "active": true,                 optional
//     "position": [x, y, z],          local metres; optional
//     "rotation": [x, y, z],          local Euler degrees; optional
//     "scale": [x, y, z],             local; optional
//     "components": [ { "type": "BoxCollider", "enabled": true, "<field>": <value>, ... } ],
//     "children": [ <object>, ... ] }
//   A component entry names a registered type; the other keys are the fields its describe()
//   lists ("enabled" is the component's own flag). Absent fields keep their C++ default.
// Template instance, wherever an object may stand:
//   { "template": "Kicker", "name": ..., "tag": ..., "layer": ..., "active": ...,
//     "position": ..., "rotation": ..., "scale": ..., "components": [ ... ] }
//   builds assets/templates/Kicker.json with those keys (all optional) replacing the root's own.
//   An instance's component of a type the root already has sets that component's fields; other
//   types are added to the root. They are read in the instancing file: references resolve there.
// Template file (assets/templates/<Name>.json): one object at the top level, which may also
//   carry "materials". Templates may contain instances of other templates, not of themselves.
// References (Ref<T> fields) are strings resolved once the whole file is built:
//   "Goal/PoleLeft"   object path from the file's top level: a top-level object's name, then
//                     child names. In a template the first name is the template root's, as
//                     written in the template file, whatever name an instance gives it.
//   "Ball#Shoot"      the component of that registered type on the object; without "#Type" a
//                     component reference takes the first component of the field's C++ type.
//   null              no target.
//   Paths reach only objects of the same file (or the same template instance); where names
//   repeat, the first in file order wins.
// Template fields (PrefabRef) are template names: "Kicker".
// Comments (// and /* */) are allowed. Any other key, a wrong type, an unknown component type or
// field, or a reference that resolves to nothing stops the load with one error line:
//   "<file>: <json path>: <message>", e.g.
//   "assets/scenes/GamePlay.json: /objects/3/components/0/_ball: no object 'Ball/Body' in this file"
// An error inside a template names the template file and adds where it was used:
//   "assets/templates/Kicker.json: /components/1/speed: expected a number
//    (instanced at assets/scenes/GamePlay.json: /objects/2/template)"   (one line)

#include "engine/core/Reflection.h"
#include "engine/core/Result.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace topbin {

class SceneObject;
struct Assets;
class Transform;

/// Objects built from a file, not yet live. Hand `roots` to Engine::adopt or to discardLoad.
struct LoadedObjects {
    std::vector<std::shared_ptr<SceneObject>> roots;   ///< top-level objects, file order
    std::vector<std::shared_ptr<SceneObject>> objects; ///< every object, parents first, file order
};
/// The objects of a load, or its one error line.
using LoadResult = Result<LoadedObjects>;

// Every load takes the Assets its templates, materials, textures and sounds are cached in
// (an engine's: Engine::assets()).

/// Reads an asset path ("scenes/GamePlay.json") or, when it starts with '/', a file anywhere.
LoadResult loadSceneFile(Assets& assets, const std::string& file);
/// Parses JSON text; `fileLabel` names it in errors.
LoadResult loadSceneText(Assets& assets, std::string_view text, const std::string& fileLabel);

/// The template assets/templates/<name>.json, read and checked once per `assets` (its objects
/// are built and thrown away, so that a bad template fails where it is named), or why it cannot
/// be used.
Result<PrefabRef> loadPrefab(Assets& assets, const std::string& name);
/// Builds a template's objects under `parent` (keeping their local poses), not yet live.
LoadResult instantiatePrefab(Assets& assets, const Prefab& prefab, Transform* parent);

/// Throws away the objects of a load that will not be adopted. Their components never woke,
/// so no hook runs; the engine frees them at its next end of frame (or destroyScene).
void discardLoad(LoadResult& result);

/// Defines one material of a file's "materials" block, or says why not.
using MaterialDefiner = Status (*)(Assets& assets, const std::string& name, const JsonIn& definition);
/// Installed by the render module; without one, a file with materials is refused. Returns the
/// definer it replaces.
MaterialDefiner setMaterialDefiner(MaterialDefiner definer);

} // namespace topbin
