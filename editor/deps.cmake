target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_shell_files brimax_stage brimax_media brimax_platform fltk)
set_property(TARGET ${BRIMAX_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
