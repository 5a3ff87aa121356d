# The front end: the opening, the title menu, the select screens, the
# achievement viewer, hints, stage music and the ending. Its screens draw
# with the renderer's stage preview and the game's services.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_render brimax_services brimax_files brimax_model brimax_media
  brimax_platform)
