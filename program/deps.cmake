# The game program: entry, start-up and shut-down, the frame loop with its
# dispatcher and the table of screens it fills from every part of the game.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_frontend brimax_clear brimax_sequences brimax_actions
  brimax_render brimax_rules brimax_services brimax_files brimax_model brimax_media brimax_platform)
