# What every build of the project shares: how a module's sources are found
# and the libraries the engine stands on. The top-level CMakeLists.txt and
# the test sub-builds (tests/fuzz, built by clang) include it after setting
# ZARNEL_ROOT, so a new source file or library is named in one place.

# Every module globs its own sources, so adding a file never needs an edit.
function(zarnel_sources out dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ZARNEL_ROOT}/${dir}/*.cpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The engine's libraries, as imported targets, listed in ZARNEL_ENGINE_LIBS.
macro(zarnel_find_engine_packages)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(SDL2TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
  find_package(box2d REQUIRED)
  find_package(nlohmann_json 3.10 REQUIRED)
  find_package(glm REQUIRED)
  find_package(Threads REQUIRED)
  set(ZARNEL_ENGINE_LIBS
    PkgConfig::SDL2 PkgConfig::SDL2TTF PkgConfig::EPOXY PkgConfig::OPENAL
    PkgConfig::FONTCONFIG PkgConfig::PNG box2d::box2d nlohmann_json::nlohmann_json
    glm::glm Threads::Threads)
endmacro()
