#include "platform/core/persist.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ew {

void note_saved_change() {
#ifdef __EMSCRIPTEN__
    // The page coalesces the copies; a run without the page (tests under node) has no hook.
    EM_ASM({ if (Module["edgewiseSaveData"]) Module["edgewiseSaveData"](); });
#endif
}

}  // namespace ew
