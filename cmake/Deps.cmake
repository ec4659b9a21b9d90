# Every dependency is a Debian package installed by scripts/setup.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
# stb is header-only, in the compiler's own include path (libstb-dev).
add_library(hr::stb INTERFACE IMPORTED)
find_package(CURL REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# Only the build-time clip renderer links FluidSynth; the game reads the clips it writes.
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)

# Recast/Detour ships neither a CMake config nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(hr::recast INTERFACE IMPORTED)
target_include_directories(hr::recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(hr::recast INTERFACE
  ${RECAST_DetourCrowd_LIBRARY} ${RECAST_DetourTileCache_LIBRARY}
  ${RECAST_Detour_LIBRARY} ${RECAST_Recast_LIBRARY})

if(HORNRUSH_TESTS)
  find_package(GTest CONFIG REQUIRED)
  pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
endif()
if(HORNRUSH_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
