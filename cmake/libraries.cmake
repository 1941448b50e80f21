# The outside libraries, found once for the whole tree. Each is linked PRIVATE by
# the one engine module that wraps it (and by the tests and benchmarks that talk
# to it directly), so game/ never has their headers on its include path.
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET GLOBAL stb)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET GLOBAL epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET GLOBAL bullet)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET GLOBAL openal)

# Recast and Detour ship no pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(recast_detour INTERFACE)
target_include_directories(recast_detour SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast_detour INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
