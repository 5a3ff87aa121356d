target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_render brimax_services brimax_files
  brimax_rules brimax_platform)
# The tests draw with the game's own sheets, built into the build tree.
add_dependencies(${BRIMAX_TEST_TARGET} gamedata)
target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_stagebuild_source)
