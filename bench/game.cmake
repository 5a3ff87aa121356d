# The whole game, headless, on the built game data (which it needs built).
target_sources(${BRIMAX_BENCH_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support/headless_game.cpp)
target_link_libraries(${BRIMAX_BENCH_TARGET} PRIVATE brimax_program brimax_actions brimax_clear brimax_sequences
  brimax_frontend brimax_render brimax_rules brimax_services brimax_files brimax_media
  brimax_platform)
add_dependencies(${BRIMAX_BENCH_TARGET} gamedata)
# The rest probe on an X server of its own: the tests' desktop harness, which
# hands the programs it starts the leak checker's list of libraries.
find_package(GTest REQUIRED)
target_sources(${BRIMAX_BENCH_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/x_desktop.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/run_folder.cpp ${CMAKE_SOURCE_DIR}/tests/support/leak_suppressions.cpp)
target_include_directories(${BRIMAX_BENCH_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(${BRIMAX_BENCH_TARGET} PRIVATE GTest::gtest X11 Xtst)
