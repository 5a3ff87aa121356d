# The front end: the opening, the title menu, the select screens, the
# achievement viewer, hints, stage music and the ending.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_clear brimax_sequences brimax_actions brimax_render brimax_rules brimax_services
  brimax_files brimax_model brimax_platform)
