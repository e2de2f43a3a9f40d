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
