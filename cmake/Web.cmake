# The browser build's libraries, standing in for cmake/Deps.cmake under Emscripten with the same
# target names: SDL2 and Bullet from ~/.cache/hornrush-web (scripts/setup --web builds them),
# header-only libraries from their Debian packages, WebGL 2 for libepoxy, fetch for libcurl.
set(HR_WEB_CACHE "$ENV{HOME}/.cache/hornrush-web" CACHE PATH "Where scripts/setup --web builds the browser libraries")
foreach(lib sdl2/lib/libSDL2.a bullet/lib/libBulletCollision.a bullet/lib/libLinearMath.a)
  if(NOT EXISTS "${HR_WEB_CACHE}/${lib}")
    message(FATAL_ERROR "${HR_WEB_CACHE}/${lib} is missing: run scripts/setup --web")
  endif()
endforeach()

# The music the desktop build renders through FluidSynth (scripts/web renders it first).
set(HR_WEB_CLIPS "${CMAKE_SOURCE_DIR}/build/clips" CACHE PATH "The desktop build's rendered clips")
if(NOT IS_DIRECTORY "${HR_WEB_CLIPS}")
  message(FATAL_ERROR "${HR_WEB_CLIPS} is missing: render it with cmake --build build --target clips (scripts/web does)")
endif()

# Debian's header-only packages, seen through links so that no host system header comes along.
set(hr_host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${hr_host_headers}")
foreach(dir nlohmann glm stb recastnavigation)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup --web")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${hr_host_headers}/${dir}" SYMBOLIC)
endforeach()

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${hr_host_headers}")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${hr_host_headers}")
add_library(hr::stb INTERFACE IMPORTED)
target_include_directories(hr::stb SYSTEM INTERFACE "${hr_host_headers}")

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE "${HR_WEB_CACHE}/sdl2/include/SDL2")
target_link_libraries(SDL2::SDL2 INTERFACE "${HR_WEB_CACHE}/sdl2/lib/libSDL2.a")
# SDL's browser audio calls these page helpers of Emscripten's (named in a file: the shell would
# take their leading $ for its own).
file(WRITE "${CMAKE_BINARY_DIR}/sdl-page-helpers.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(SDL2::SDL2 INTERFACE "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-page-helpers.json")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${HR_WEB_CACHE}/bullet/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE
  "${HR_WEB_CACHE}/bullet/lib/libBulletCollision.a" "${HR_WEB_CACHE}/bullet/lib/libLinearMath.a")

# GL is WebGL 2 (engine/render/Gl.h); HTTP is the browser's fetch (engine/net).
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_options(PkgConfig::EPOXY INTERFACE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)
add_library(CURL::libcurl INTERFACE IMPORTED)
# Navigation has its browser back end in engine/nav/web (Debian's Detour has no browser build):
# it calls Recast and Detour in npm's navigation module, which the page loads beside the game.
add_library(hr::recast INTERFACE IMPORTED)
# Detour's headers only, for the types engine/nav's headers name; no Detour code is linked.
target_include_directories(hr::recast SYSTEM INTERFACE "${hr_host_headers}/recastnavigation")
target_link_options(hr::recast INTERFACE "--js-library=${CMAKE_SOURCE_DIR}/engine/nav/web/recast.js")
set(HR_WEB_NAV "${HR_WEB_CACHE}/npm/package/dist" CACHE PATH "npm's navigation module (scripts/setup --web fetches it)")
foreach(file recast-navigation.wasm.js recast-navigation.wasm.wasm)
  if(NOT EXISTS "${HR_WEB_NAV}/${file}")
    message(FATAL_ERROR "${HR_WEB_NAV}/${file} is missing: run scripts/setup --web")
  endif()
endforeach()
set(HR_DESKTOP_ONLY "/engine/nav/(NavMesh|NavigationSystem|Crowd|WorkerPool)\\.cpp$|/engine/net/HttpGet\\.cpp$")

# The browser's C++ library keeps coroutines under std::experimental (engine/time/Coroutine.h).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
