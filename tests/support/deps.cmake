# The headless game harness runs the whole game.
target_link_libraries(${BRIMAX_TEST_TARGET} PUBLIC brimax_program brimax_platform)
# The real-window tests (x_desktop) talk to their own X server, with XTEST input.
target_link_libraries(${BRIMAX_TEST_TARGET} PUBLIC X11 Xtst)
# The harness reads maps written as rows of the stage sources' cell tokens.
target_link_libraries(${BRIMAX_TEST_TARGET} PUBLIC brimax_stagebuild_source)
