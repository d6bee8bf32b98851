/*
 * Dumps a sprite's path, and its alpha only when that is not 1.
 */
#include "platform/render/sprite_slot.hpp"

#include "platform/core/dump.hpp"

namespace ew {

void SpriteSlot::dump(DumpWriter& out) const {
    out.field("sprite", sprite.path);
    if (color.a != 1.0f) out.field("alpha", color.a);
}

}  // namespace ew
