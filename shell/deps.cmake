target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_platform brimax_shell_files brimax_stage brimax_media)
# The shell and the game files call each other.
target_link_libraries(brimax_shell_files PUBLIC ${BRIMAX_TARGET})
set_property(TARGET ${BRIMAX_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
