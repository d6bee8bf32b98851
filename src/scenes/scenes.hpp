#pragma once

namespace ew {
class App;
}

namespace scenes {
// Registers every scene of the game with the application (0 start, 1 battle, extras by name).
void register_all(ew::App& app);
}  // namespace scenes
