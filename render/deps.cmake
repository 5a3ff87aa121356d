# The stage drawing reads the stage model and the game's surfaces and sheets.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_shell brimax_stage brimax_shell_files brimax_platform)
set_property(TARGET ${BRIMAX_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
