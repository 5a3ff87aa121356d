# brimax_library(<folder>): builds every .cpp of the folder (not its
# subfolders), except main.cpp, into the static library brimax_<name>, where <name> is the
# folder with '/' replaced by '_'. The folder may add a file deps.cmake that
# links further libraries: it sees the target name in BRIMAX_TARGET.
function(brimax_library folder)
  string(REPLACE "/" "_" name "${folder}")
  set(target brimax_${name})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  set(BRIMAX_TARGET ${target})
  if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/deps.cmake)
    include(${CMAKE_SOURCE_DIR}/${folder}/deps.cmake)
  endif()
endfunction()

# brimax_program(<name> <folder>): the program built from <folder>/main.cpp,
# linked with the folder's libraries as listed by the folder's deps.cmake
# (through its own library) or, when the folder has no library, alone.
function(brimax_program name folder)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${folder}/main.cpp)
    return()
  endif()
  string(REPLACE "/" "_" lib "${folder}")
  add_executable(${name} ${CMAKE_SOURCE_DIR}/${folder}/main.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(TARGET brimax_${lib})
    target_link_libraries(${name} PRIVATE brimax_${lib})
  endif()
endfunction()
