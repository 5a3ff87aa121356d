# The front end: the opening, the title menu, the select screens, the
# achievement viewer, hints and stage music.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_render brimax_stage brimax_shell
  brimax_shell_files brimax_platform)
set_property(TARGET ${BRIMAX_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
