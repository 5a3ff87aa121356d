# The player's moves work on the stage model and call the shell's services
# (sounds, the frame clock, the screen table).
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_stage brimax_shell brimax_shell_files brimax_platform)
set_property(TARGET ${BRIMAX_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
