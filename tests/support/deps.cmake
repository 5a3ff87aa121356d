target_link_libraries(${BRIMAX_TEST_TARGET} PUBLIC brimax_program brimax_platform)
# Pull the leak-checker suppressions into every test program.
target_link_options(${BRIMAX_TEST_TARGET} INTERFACE "LINKER:--undefined=__lsan_default_suppressions")
# The real-window tests (x_desktop) talk to their own X server, with XTEST input.
target_link_libraries(${BRIMAX_TEST_TARGET} PUBLIC X11 Xtst)
