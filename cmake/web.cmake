# The browser build (emscripten). The libraries come from EDGEWISE_WEB_DEPS, the prefix that
# scripts/web-deps fills; scripts/web configures this for you.
set(EDGEWISE_WEB_DEPS "" CACHE PATH "Install prefix of the libraries built for the browser")
if(NOT EDGEWISE_WEB_DEPS)
  message(FATAL_ERROR "The browser build needs EDGEWISE_WEB_DEPS (run scripts/web build)")
endif()
# Ours before emscripten's own sysroot, whose SDL2 package would fetch a port of SDL.
list(PREPEND CMAKE_PREFIX_PATH ${EDGEWISE_WEB_DEPS})
list(PREPEND CMAKE_FIND_ROOT_PATH ${EDGEWISE_WEB_DEPS})

# Routines and the stores catch errors: exceptions stay on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

find_package(SDL2 REQUIRED CONFIG PATHS ${EDGEWISE_WEB_DEPS} NO_DEFAULT_PATH)
# SDL_image reads PNG with its built-in decoder, yet its package file asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG PATHS ${EDGEWISE_WEB_DEPS} NO_DEFAULT_PATH)
find_package(SDL2_ttf REQUIRED CONFIG PATHS ${EDGEWISE_WEB_DEPS} NO_DEFAULT_PATH)
find_package(SDL2_mixer REQUIRED CONFIG PATHS ${EDGEWISE_WEB_DEPS} NO_DEFAULT_PATH)
# The engine links SDL under the desktop's pkg-config names. The archives are named by their
# paths: "-lSDL2_mixer" would make emscripten fetch a port of its own.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
target_include_directories(PkgConfig::SDL2 INTERFACE ${EDGEWISE_WEB_DEPS}/include/SDL2)
add_library(PkgConfig::SDL2_IMAGE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_IMAGE INTERFACE SDL2_image::SDL2_image-static PkgConfig::SDL2)
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE SDL2_ttf::SDL2_ttf-static PkgConfig::SDL2)
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE SDL2_mixer::SDL2_mixer-static PkgConfig::SDL2)

file(WRITE ${CMAKE_BINARY_DIR}/web-audio-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
# Settings that only the game's page needs (the test programs run under node).
set(EDGEWISE_WEB_GAME_LINK_OPTIONS
  -sENVIRONMENT=web
  -sMINIFY_HTML=0
  # Opening audio needs two helpers of emscripten's own; the names start with "$", which no
  # shell would pass through the link line unharmed, hence a response file.
  @${CMAKE_BINARY_DIR}/web-audio-link.rsp
  "-sEXPORTED_RUNTIME_METHODS=FS,IDBFS,callMain,ccall"
  # The page's developer hooks (src/platform/ui/page_hooks.cpp); naming them keeps them linked.
  "-sEXPORTED_FUNCTIONS=_main,_edgewise_page_dump,_edgewise_page_tap_spot"
  -lidbfs.js
  --shell-file ${CMAKE_CURRENT_SOURCE_DIR}/web/shell.html
  --preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets)
# Tests link at -O1: wasm-opt at full strength would cost minutes per program for no gain.
set(EDGEWISE_WEB_TEST_LINK_OPTIONS -O1 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
  --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/node_env.js)
