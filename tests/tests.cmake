# Extra test registrations that are not GoogleTest binaries.

# The save-file loader under libFuzzer for a bounded time. libFuzzer needs
# clang while the rest of the tree is built by g++, so the fuzz targets are a
# project of their own (tests/fuzz) that the test build configures and builds
# with clang++ as one of its steps: ctest then only runs the binary, and a
# compile error in the fuzz target fails the build, not a test.
if(ZARNEL_FUZZ)
  find_program(ZARNEL_CLANGXX NAMES clang++ clang++-14)
  if(NOT ZARNEL_CLANGXX)
    message(FATAL_ERROR "ZARNEL_FUZZ needs clang++ (scripts/install-deps.sh test brings it), "
      "or configure with -DZARNEL_FUZZ=OFF")
  endif()
  include(ExternalProject)
  set(ZARNEL_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
  ExternalProject_Add(zarnel_fuzz
    SOURCE_DIR ${ZARNEL_ROOT}/tests/fuzz
    BINARY_DIR ${ZARNEL_FUZZ_DIR}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${ZARNEL_CLANGXX} -DCMAKE_BUILD_TYPE=Debug
    # The sub-build tracks its own sources (engine and game files among
    # them), so it must be asked every time; with nothing changed that is
    # one no-op ninja run.
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${ZARNEL_FUZZ_DIR}/fuzz_save_loader
    USES_TERMINAL_BUILD OFF)
  add_test(NAME fuzz.save_loader
    COMMAND bash ${ZARNEL_ROOT}/scripts/run-fuzz.sh ${ZARNEL_FUZZ_DIR}/fuzz_save_loader 20)
  set_tests_properties(fuzz.save_loader PROPERTIES TIMEOUT 120)
endif()

# Every shipped scene and prefab checked the way a load checks it.
add_test(NAME content.check COMMAND zarnel --check-content WORKING_DIRECTORY ${ZARNEL_ROOT})
set_tests_properties(content.check PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")

# The level solver on levels of the shipped pack, as it stands: a level that
# no longer loads the way the solver reads it (its probe: the ball, the goals,
# the faces, the moving shapes) fails here, not only in its fixtures. The
# proof that every level is won is the shipped replays, which the content
# tests play on every run; searching the whole pack afresh under the
# sanitizers would cost over a minute of a 2-core run for little more. So the
# test takes three quick levels that between them make the search take its
# branches on real content: a bounce off a shape (2), shapes that move, so
# later release frames (6), and two goals in one fling (7). The fixture
# levels (SolverTool.*) cover the fling in flight and the unsolvable verdict.
# docs/solver.md has the figures; the whole pack is `zarnel-solver --pack
# PULSATING`.
if(TARGET zarnel-solver)
  add_test(NAME solver.pulsating
    COMMAND zarnel-solver --jobs 2 --time-limit 240
      content/scenes/Pulsating02.json content/scenes/Pulsating06.json content/scenes/Pulsating07.json
    WORKING_DIRECTORY ${ZARNEL_ROOT})
  set_tests_properties(solver.pulsating PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
    PROCESSORS 2 TIMEOUT 600)
  # The content tests run the solver and the game binaries they test.
  if(TARGET content_tests)
    add_dependencies(content_tests zarnel-solver zarnel)
  endif()
endif()

# The house rules (scripts/check-house.sh): what includes what, the format,
# and clang-tidy on the lines changed since scripts/house/tidy-base, read
# through this tree's compile commands.
foreach(check includes format)
  add_test(NAME house.${check} COMMAND bash ${ZARNEL_ROOT}/scripts/check-house.sh ${check})
endforeach()
add_test(NAME house.tidy COMMAND bash ${ZARNEL_ROOT}/scripts/check-house.sh tidy ${CMAKE_BINARY_DIR})
set_tests_properties(house.tidy PROPERTIES PROCESSORS 2 TIMEOUT 900 ENVIRONMENT "ZARNEL_TIDY_JOBS=2")

# Random play of the shipped game (tools/soak, docs/soak.md): four minutes of
# wall time and the walk to the next menu visit, so about five minutes on the
# 2-core CI machine. Every menu visit after the warm-up must find the same
# live counts, and the save file must end up holding the flings, deaths and
# clears played. Resident memory is only reported here: AddressSanitizer's
# quarantine and shadow pages grow it by design; the memory limit is the
# Release hour's (docs/soak.md).
if(TARGET zarnel-soak)
  add_test(NAME soak.short
    COMMAND zarnel-soak --seconds 240 --seed 1 --rss-limit-kib -1
    WORKING_DIRECTORY ${ZARNEL_ROOT})
  set_tests_properties(soak.short PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy" TIMEOUT 600)
endif()
