# The layers test reads the build itself: what each layer's library needs
# and defines (nm), and every file the compiler read for each of its objects
# (the dependency files gcc writes beside the objects, -MD, kept by the
# Makefile generator). Its fixture is two fake layers built here from
# fixture/, one of which reaches up into the other.
#
# GCC 12 reports a moved std::function inside <regex> as maybe uninitialized
# (a known false report from the library's own code, inlined here); it would
# stop the checked build, which takes warnings as errors.
target_compile_options(${BRIMAX_TEST_TARGET} PRIVATE -Wno-maybe-uninitialized)

# layers_build_list(<file> <root> <target>...): writes, when CMake generates
# the build, one line per file the build makes of each target, the target's
# layer being the folder of its first source below <root>:
#   <layer> TAB input TAB <path>                  what the linker takes: a library, a program's objects
#   <layer> TAB object TAB <folder> TAB <path>    an object, and the folder its compiler ran in
# and makes the test program after the targets.
function(layers_build_list out root)
  set(lines "")
  foreach(target ${ARGN})
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} BINARY_DIR)
    list(GET sources 0 first)
    file(RELATIVE_PATH rel ${root} ${first})
    get_filename_component(layer ${rel} DIRECTORY)
    set(objects "$<TARGET_OBJECTS:${target}>")
    if(type STREQUAL "STATIC_LIBRARY")
      string(APPEND lines "${layer}\tinput\t$<TARGET_FILE:${target}>\n")
    else()
      string(APPEND lines "${layer}\tinput\t$<JOIN:${objects},\n${layer}\tinput\t>\n")
    endif()
    string(APPEND lines "${layer}\tobject\t${dir}\t$<JOIN:${objects},\n${layer}\tobject\t${dir}\t>\n")
    add_dependencies(${BRIMAX_TEST_TARGET} ${target})
  endforeach()
  file(GENERATE OUTPUT ${out} CONTENT "${lines}")
endfunction()

# The game's layers: the libraries and programs of the top-level folders.
get_property(top_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
set(layer_targets)
foreach(target ${top_targets})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE")
    list(APPEND layer_targets ${target})
  endif()
endforeach()
layers_build_list(${CMAKE_CURRENT_BINARY_DIR}/layers_build.txt ${CMAKE_SOURCE_DIR} ${layer_targets})

# The fixture: low/ and high/ (high stands on low), and tools/, no layer.
set(fixture ${CMAKE_CURRENT_LIST_DIR}/fixture)
add_library(layers_fixture_low STATIC ${fixture}/low/store.cpp)
add_library(layers_fixture_high STATIC ${fixture}/high/title.cpp)
target_include_directories(layers_fixture_low PRIVATE ${fixture})
target_include_directories(layers_fixture_high PRIVATE ${fixture})
layers_build_list(${CMAKE_CURRENT_BINARY_DIR}/layers_fixture.txt ${fixture} layers_fixture_low layers_fixture_high)

target_compile_definitions(
  ${BRIMAX_TEST_TARGET} PRIVATE BRIMAX_LAYERS_BUILD="${CMAKE_CURRENT_BINARY_DIR}/layers_build.txt"
  BRIMAX_LAYERS_FIXTURE="${CMAKE_CURRENT_BINARY_DIR}/layers_fixture.txt" BRIMAX_NM="${CMAKE_NM}")
