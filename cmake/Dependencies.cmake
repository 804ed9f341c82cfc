# Every library comes from Debian's packages (scripts/setup installs them); nothing is downloaded.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.10 CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(GTest REQUIRED)
if(HALLPASS_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Bullet: the shipped BulletConfig.cmake names a library Debian does not ship, so use pkg-config.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(hp_bullet INTERFACE)
target_link_libraries(hp_bullet INTERFACE PkgConfig::BULLET)

# Recast/Detour has neither a CMake config nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(hp_recast INTERFACE)
target_include_directories(hp_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(hp_recast INTERFACE ${DetourCrowd_LIBRARY} ${Detour_LIBRARY} ${Recast_LIBRARY})

# stb: Debian's shared library already holds the implementations.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_library(hp_stb INTERFACE)
target_link_libraries(hp_stb INTERFACE PkgConfig::STB)
