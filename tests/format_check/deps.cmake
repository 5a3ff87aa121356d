# Runs the layout check's script with the build's own cmake.
set(BRIMAX_BASE_SUPPORT ON)
target_compile_definitions(${BRIMAX_TEST_TARGET} PRIVATE BRIMAX_CMAKE_COMMAND="${CMAKE_COMMAND}")
