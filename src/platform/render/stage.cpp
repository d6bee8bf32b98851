/*
 * Dumps a world text, and its alpha only when not 1.
 */
#include "platform/render/stage.hpp"

#include "platform/core/dump.hpp"

namespace ew {

void TextSlot::dump(DumpWriter& out) const {
    out.field("text", text);
    if (color.a != 1.0f) out.field("alpha", color.a);
}

}  // namespace ew
