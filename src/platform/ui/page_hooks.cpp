// What the game's page can ask the running game, for its developer hooks (web/shell.html): the
// --dump of this moment, and where a finger would tap a control by the words it shows. The page
// test and the browser benchmark find their way through the screens with them.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "platform/app/app.hpp"
#include "platform/core/dump.hpp"
#include "platform/ui/ui_script.hpp"

namespace {
std::string g_answer;  // the last answer, alive until the next call (the page copies it at once)
}

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* edgewise_page_dump() {
    ew::App* app = ew::App::try_current();
    g_answer = app ? app->dump_json() : "{}";
    return g_answer.c_str();
}

// {"x": X, "y": Y, "screen": [W, H]} in drawing pixels (y down), or {"error": "why not"}.
EMSCRIPTEN_KEEPALIVE const char* edgewise_page_tap_spot(const char* text) {
    ew::App* app = ew::App::try_current();
    std::string error = "the game is not running";
    std::optional<ew::Vec2> at;
    if (app) at = ew::text_tap_spot(*app, text ? text : "", &error);
    if (!at) {
        g_answer = "{\"error\": " + ew::json_quote(error) + "}";
    } else {
        const ew::Vec2 screen = app->service<ew::UiScriptState>().screen;
        g_answer = "{\"x\": " + ew::json_number(at->x) + ", \"y\": " + ew::json_number(at->y) + ", \"screen\": [" +
                   ew::json_number(screen.x) + ", " + ew::json_number(screen.y) + "]}";
    }
    return g_answer.c_str();
}

}  // extern "C"
#endif
