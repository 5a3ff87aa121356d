# The tests run a small GoogleTest program of their own, made with the test
# programs' shared main and the need guard, and read how it ends.
set(BRIMAX_BASE_SUPPORT ON)
add_executable(test_harness_probe ${CMAKE_CURRENT_LIST_DIR}/probe/probe_tests.cpp)
target_link_libraries(test_harness_probe PRIVATE brimax_test_main brimax_test_base GTest::gtest)
add_dependencies(${BRIMAX_TEST_TARGET} test_harness_probe)
target_compile_definitions(${BRIMAX_TEST_TARGET} PRIVATE BRIMAX_HARNESS_PROBE="$<TARGET_FILE:test_harness_probe>")
