#pragma once
// The desktop icon: a ball curling into the top corner of a goal.

#include "Canvas.h"

namespace assetgen {

class Output;

/// The icon at `size` x `size` pixels, transparent outside its rounded square.
Canvas iconImage(int size);
/// Writes icon/topbin-<size> for the sizes the desktop asks for; false when one could not be written.
bool writeIcons(Output& out);

} // namespace assetgen
