# Extra test registrations that are not GoogleTest binaries.

# The file formats under libFuzzer for a bounded time. libFuzzer needs clang
# while the rest of the tree is built by g++, so the fuzz targets are a
# project of their own (tests/fuzz) that the test build configures and builds
# with clang++ as one of its steps: ctest then only runs the binaries, and a
# compile error in a fuzz target fails the build, not a test.
file(GLOB ZARNEL_FUZZ_SOURCES CONFIGURE_DEPENDS ${ZARNEL_ROOT}/tests/fuzz/*_fuzz.cpp)
set(ZARNEL_FUZZ_TARGETS)
foreach(src ${ZARNEL_FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${name})
  list(APPEND ZARNEL_FUZZ_TARGETS ${name})
endforeach()
set(ZARNEL_FUZZ_JOBS 4 CACHE STRING "Compile jobs of the clang fuzz sub-build")
if(ZARNEL_FUZZ)
  find_program(ZARNEL_CLANGXX NAMES clang++ clang++-14)
  if(NOT ZARNEL_CLANGXX)
    message(FATAL_ERROR "ZARNEL_FUZZ needs clang++ (scripts/install-deps.sh test brings it), "
      "or configure with -DZARNEL_FUZZ=OFF")
  endif()
  include(ExternalProject)
  set(ZARNEL_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
  set(byproducts)
  foreach(name ${ZARNEL_FUZZ_TARGETS})
    list(APPEND byproducts ${ZARNEL_FUZZ_DIR}/fuzz_${name})
  endforeach()
  ExternalProject_Add(zarnel_fuzz
    SOURCE_DIR ${ZARNEL_ROOT}/tests/fuzz
    BINARY_DIR ${ZARNEL_FUZZ_DIR}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${ZARNEL_CLANGXX} -DCMAKE_BUILD_TYPE=Debug
      -DZARNEL_FUZZ_GENERATED_DIR=${ZARNEL_GENERATED_DIR}
      -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
    # Its own ninja would take every core besides the main build's jobs.
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${ZARNEL_FUZZ_JOBS}
    # The sub-build tracks its own sources (engine and game files among
    # them), so it must be asked every time; with nothing changed that is
    # one no-op ninja run.
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${byproducts}
    USES_TERMINAL_BUILD OFF)
  # 20 s each, 15 s for the small formats of the services' files (their
  # readers are a few hundred lines): 215 s of one core in all.
  set(ZARNEL_FUZZ_SHORT achievements reminders build_config)
  foreach(name ${ZARNEL_FUZZ_TARGETS})
    set(seconds 20)
    if(name IN_LIST ZARNEL_FUZZ_SHORT)
      set(seconds 15)
    endif()
    add_test(NAME fuzz.${name} COMMAND bash ${ZARNEL_ROOT}/scripts/run-fuzz.sh ${ZARNEL_FUZZ_DIR}/fuzz_${name} ${seconds})
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 120)
  endforeach()
endif()

# The tests that run code on other threads, under ThreadSanitizer: a small
# project of its own (tests/tsan, only those tests and the engine files they
# link), built with this build's compiler as one of its steps.
if(ZARNEL_TSAN)
  include(ExternalProject)
  set(ZARNEL_TSAN_DIR ${CMAKE_BINARY_DIR}/tsan)
  ExternalProject_Add(zarnel_tsan
    SOURCE_DIR ${ZARNEL_ROOT}/tests/tsan
    BINARY_DIR ${ZARNEL_TSAN_DIR}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DZARNEL_VERSION=${PROJECT_VERSION}
      -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${ZARNEL_TSAN_DIR}/tsan_tests
    USES_TERMINAL_BUILD OFF)
  add_test(NAME tsan.threaded_tests COMMAND ${ZARNEL_TSAN_DIR}/tsan_tests WORKING_DIRECTORY ${ZARNEL_ROOT})
  set_tests_properties(tsan.threaded_tests PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
endif()

# Every fuzz target's seeds and minimised crashers through the same entry
# point in this (g++, sanitizer) build, on every run, with or without clang.
foreach(name ${ZARNEL_FUZZ_TARGETS})
  add_executable(fuzz_regress_${name} ${ZARNEL_ROOT}/tests/fuzz/${name}_fuzz.cpp
    ${ZARNEL_ROOT}/tests/fuzz/FuzzRegressionMain.cpp)
  zarnel_target_defaults(fuzz_regress_${name})
  target_link_libraries(fuzz_regress_${name} PRIVATE ${ZARNEL_GAME_LINK})
  add_test(NAME fuzz_regressions.${name} COMMAND fuzz_regress_${name}
    ${ZARNEL_ROOT}/tests/fuzz/corpus/${name} ${ZARNEL_ROOT}/tests/fuzz/regressions/${name})
endforeach()

# Every shipped scene and prefab checked the way a load checks it.
add_test(NAME content.check COMMAND zarnel --check-content WORKING_DIRECTORY ${ZARNEL_ROOT})
set_tests_properties(content.check PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")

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
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy"
    TIMEOUT 600)
  # The content tests run the solver and the game binaries they test.
  if(TARGET content_tests)
    add_dependencies(content_tests zarnel-solver zarnel)
  endif()
endif()

# The whole proof: every level of the four packs searched afresh, as
# `zarnel-solver --pack …` does by hand. Under the sanitizers a search runs
# about 16 times slower than in a Release build (docs/solver.md), so the
# test build makes a Release solver of its own, a project of its own like
# the fuzz targets, and ctest runs that: the packs take well under a minute
# on 2 cores, the sub-build a few minutes of the build (none when ccache has
# it). The shipped replays stay the proof that every level is won by the
# code under test, sanitizers included; this one shows that the search still
# finds every win from scratch.
if(ZARNEL_SOLVER_PROOF)
  include(ExternalProject)
  set(ZARNEL_SOLVER_RELEASE_DIR ${CMAKE_BINARY_DIR}/solver-release)
  ExternalProject_Add(zarnel_solver_release
    SOURCE_DIR ${ZARNEL_ROOT}
    BINARY_DIR ${ZARNEL_SOLVER_RELEASE_DIR}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DZARNEL_TESTS=OFF -DZARNEL_SANITIZE=OFF
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
      -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
      -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER}
    # The solver and the sounds its sessions load (generated by the content target).
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target zarnel-solver zarnel_content
      --parallel ${ZARNEL_SOLVER_PROOF_JOBS}
    # Its sources are the tree's own: ask it every time (a no-op when nothing changed).
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${ZARNEL_SOLVER_RELEASE_DIR}/zarnel-solver
    USES_TERMINAL_BUILD OFF)
  add_test(NAME solver.proof
    COMMAND ${ZARNEL_SOLVER_RELEASE_DIR}/zarnel-solver --jobs 2 --time-limit 120
      --pack PULSATING --pack ACCELERATING --pack COLLAPSING --pack SHIFTING
    WORKING_DIRECTORY ${ZARNEL_ROOT})
  set_tests_properties(solver.proof PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy"
    TIMEOUT 900)
endif()

# The house rules (scripts/check-house.sh): what includes what, the format,
# and clang-tidy on the lines changed since scripts/house/tidy-base, read
# through this tree's compile commands.
foreach(check includes format)
  add_test(NAME house.${check} COMMAND bash ${ZARNEL_ROOT}/scripts/check-house.sh ${check})
endforeach()
add_test(NAME house.tidy COMMAND bash ${ZARNEL_ROOT}/scripts/check-house.sh tidy ${CMAKE_BINARY_DIR})
set_tests_properties(house.tidy PROPERTIES TIMEOUT 900 ENVIRONMENT "ZARNEL_TIDY_JOBS=2")

# Every executable the test build makes is a test binary that ctest runs,
# unless it is the game, a tool or a benchmark: a test binary nobody
# registered would pass by never running. The list is written once every
# target exists (the benchmarks come after this file).
function(zarnel_list_test_binaries)
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  set(lines "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "EXECUTABLE" OR t STREQUAL "zarnel" OR t MATCHES "^zarnel-")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "^${ZARNEL_ROOT}/bench/")
    if(NOT sources)
      string(APPEND lines "$<TARGET_FILE:${t}>\n")
    endif()
  endforeach()
  if(TARGET zarnel_tsan)
    string(APPEND lines "${ZARNEL_TSAN_DIR}/tsan_tests\n")
  endif()
  if(TARGET zarnel_fuzz)
    foreach(name ${ZARNEL_FUZZ_TARGETS})
      string(APPEND lines "${ZARNEL_FUZZ_DIR}/fuzz_${name}\n")
    endforeach()
  endif()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-binaries.txt CONTENT "${lines}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zarnel_list_test_binaries)
add_test(NAME house.tests_registered
  COMMAND python3 ${ZARNEL_ROOT}/scripts/check-tests-registered.py ${CMAKE_BINARY_DIR})

# The desktop install (dist/install.cmake): the installed tree runs from
# anywhere, and the desktop entry and the AppStream metadata pass their
# standard validators (scripts/install-deps.sh test brings them).
add_test(NAME install.tree COMMAND bash ${ZARNEL_ROOT}/tests/install/check-install.sh ${CMAKE_BINARY_DIR})
add_test(NAME install.desktop_file COMMAND desktop-file-validate ${ZARNEL_ROOT}/dist/zarnel.desktop)
add_test(NAME install.metainfo COMMAND appstreamcli validate --no-net ${ZARNEL_METAINFO})

# Random play of the shipped game (tools/soak, docs/soak.md): five minutes of
# wall time and the walk to the next menu visit. Every menu visit after the
# warm-up must find the same live counts, and the save file must end up
# holding the flings, deaths, bounces and clears played. Resident memory is
# only reported here: AddressSanitizer's quarantine and shadow pages grow it
# by design; the memory limit is the Release hour's (docs/soak.md).
if(TARGET zarnel-soak)
  add_test(NAME soak.short
    COMMAND zarnel-soak --seconds 300 --seed 1 --rss-limit-kib -1
    WORKING_DIRECTORY ${ZARNEL_ROOT})
  set_tests_properties(soak.short PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy" TIMEOUT 600)
endif()

# The long entries start first. A fresh tree (as in CI) has no measured
# times, so ctest starts tests in the order they were added: the soak, the
# solver runs and the tidy check came last and ran alone at the end of a
# 2-core run, several minutes in which one core sat idle. COST is only the
# order of a fresh run; a tree with history orders by what it measured. The
# solver runs and tidy use two jobs each but claim no PROCESSORS: on a
# 2-core machine a test that claims both cores waits until nothing else
# runs, which put all three alone at the end whatever their cost.
foreach(entry soak.short solver.proof solver.pulsating house.tidy install.tree tsan.threaded_tests)
  if(TEST ${entry})
    set_tests_properties(${entry} PROPERTIES COST 1000)
  endif()
endforeach()
foreach(name ${ZARNEL_FUZZ_TARGETS})
  if(TEST fuzz.${name})
    set_tests_properties(fuzz.${name} PROPERTIES COST 500)
  endif()
endforeach()
