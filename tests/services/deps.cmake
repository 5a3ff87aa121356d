target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_program brimax_services brimax_files brimax_rules
  brimax_media brimax_platform)
# Start-up tests copy the game's own data (pictures, effects, stages, the
# decoder library) into a temporary program folder.
add_dependencies(${BRIMAX_TEST_TARGET} gamedata)
# The bad-file tests also run the game itself, in a process of its own.
add_dependencies(${BRIMAX_TEST_TARGET} brimax)
