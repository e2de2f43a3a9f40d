# Build-time content: every recipe content/sounds/<name>.json becomes
# ${ZARNEL_GENERATED_DIR}/sounds/<name>.wav, rendered by zarnel-soundgen.
# Included by the root CMakeLists.txt after the tools are defined.
#
# The synthesiser itself is a small library, zarnel_soundsynth, shared by the
# tool (main.cpp only) and the content tests, so the tests check the very code
# that renders the shipped sounds.

file(GLOB ZARNEL_SOUNDSYNTH_SOURCES CONFIGURE_DEPENDS ${ZARNEL_ROOT}/tools/soundgen/*.cpp)
list(FILTER ZARNEL_SOUNDSYNTH_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(zarnel_soundsynth STATIC ${ZARNEL_SOUNDSYNTH_SOURCES})
zarnel_target_defaults(zarnel_soundsynth)
target_link_libraries(zarnel_soundsynth PUBLIC nlohmann_json::nlohmann_json)
# Optimised in every build type: the sounds are rendered on every fresh build,
# and unoptimised the music alone takes over ten seconds under the sanitizers,
# not one. The bytes do not change with the optimisation level: the synthesiser
# uses no libm transcendental and floating-point contraction is off.
target_compile_options(zarnel_soundsynth PRIVATE -O2)

if(TARGET zarnel-soundgen)
  # The root builds each tool from every .cpp in its folder and links it with
  # the game. The synthesiser sources already live in zarnel_soundsynth, and
  # the tool needs nothing of the engine or the game: linking them would only
  # make every sound wait for (and break with) the whole engine build. So the
  # tool is main.cpp plus the synthesiser, nothing else.
  set_property(TARGET zarnel-soundgen PROPERTY SOURCES ${ZARNEL_ROOT}/tools/soundgen/main.cpp)
  set_property(TARGET zarnel-soundgen PROPERTY LINK_LIBRARIES zarnel_soundsynth)
endif()

file(GLOB ZARNEL_SOUND_RECIPES CONFIGURE_DEPENDS ${ZARNEL_ROOT}/content/sounds/*.json)
set(ZARNEL_SOUND_OUTPUTS)
foreach(recipe ${ZARNEL_SOUND_RECIPES})
  get_filename_component(sound ${recipe} NAME_WLE)
  set(wav ${ZARNEL_GENERATED_DIR}/sounds/${sound}.wav)
  # One command per recipe: editing one sound re-renders only that sound, and
  # a parallel build renders them side by side.
  add_custom_command(
    OUTPUT ${wav}
    COMMAND zarnel-soundgen ${recipe} -o ${wav}
    DEPENDS zarnel-soundgen ${recipe}
    COMMENT "Synthesising sound ${sound}"
    VERBATIM)
  list(APPEND ZARNEL_SOUND_OUTPUTS ${wav})
endforeach()
add_custom_target(zarnel_content ALL DEPENDS ${ZARNEL_SOUND_OUTPUTS})

# The content tests render recipes in-process, so they link the synthesiser.
# They are defined after this file is included; the deferred call runs once
# the whole root CMakeLists.txt has been read.
function(zarnel_link_content_tests)
  if(TARGET content_tests)
    target_link_libraries(content_tests PRIVATE zarnel_soundsynth)
  endif()
endfunction()
cmake_language(DEFER CALL zarnel_link_content_tests)
