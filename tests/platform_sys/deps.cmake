target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_platform)
# A tiny library for the run-time loading tests.
add_library(brimax_sys_testlib SHARED ${CMAKE_CURRENT_LIST_DIR}/testlib/testlib.c)
add_dependencies(${BRIMAX_TEST_TARGET} brimax_sys_testlib)
target_compile_definitions(${BRIMAX_TEST_TARGET} PRIVATE
  SYS_TESTLIB_PATH="$<TARGET_FILE:brimax_sys_testlib>")
