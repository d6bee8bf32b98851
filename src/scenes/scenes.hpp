#pragma once

namespace ew {
class App;
class Scene;
struct SceneDef;
}

namespace scenes {
// Registers every scene of the game with the application (0 start, 1 battle, extras by name).
void register_all(ew::App& app);
// The start scene (index 0): main menu, its tables and the loading screen.
void build_start_scene(ew::Scene& scene);
// Extra scenes for looking at the game's pieces (see README).
void register_contact_sheet(ew::App& app);
void register_gallery(ew::App& app);
// The battle (index 1), with the pictures its load rasterises: the arena and the two fighters
// that its start will choose.
ew::SceneDef battle_scene();
void build_battle_scene(ew::Scene& scene);
// Every control and a few sprites, for screenshots of the interface.
void build_gallery(ew::Scene& scene);
// Two fighters face to face on the meadow ("duel"), with the pictures its load rasterises.
ew::SceneDef duel_scene();
}  // namespace scenes
