# Extra test registrations that are not GoogleTest binaries.

# The save-file loader under libFuzzer for a bounded time (needs clang and
# its fuzzer runtime, which the dependency installer brings).
find_program(ZARNEL_CLANGXX clang++)
if(ZARNEL_CLANGXX)
  add_test(NAME fuzz.save_loader
    COMMAND bash ${ZARNEL_ROOT}/scripts/run-fuzz.sh fuzz_save_loader 20 ${CMAKE_BINARY_DIR}/fuzz)
  set_tests_properties(fuzz.save_loader PROPERTIES TIMEOUT 400)
endif()

# Every shipped scene and prefab checked the way a load checks it.
add_test(NAME content.check COMMAND zarnel --check-content WORKING_DIRECTORY ${ZARNEL_ROOT})
set_tests_properties(content.check PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")

# Every level of the PULSATING pack proved winnable within its move budget by
# the level solver, searched afresh (a pack with no level yet passes with a
# message saying so). The solver runs a simulation on every core it may use.
if(TARGET zarnel-solver)
  add_test(NAME solver.pulsating
    COMMAND zarnel-solver --pack PULSATING --time-limit 240
    WORKING_DIRECTORY ${ZARNEL_ROOT})
  set_tests_properties(solver.pulsating PROPERTIES
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
    PROCESSORS 2 TIMEOUT 1500)
  # The content tests run the solver and the game binaries they test.
  if(TARGET content_tests)
    add_dependencies(content_tests zarnel-solver zarnel)
  endif()
endif()
