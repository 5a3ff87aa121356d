# The clear sequences run their own frame loops over the stage model, draw
# the stage with the renderer's passes and use the shell's frame services,
# files, pause menu and replay writer.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_render brimax_stage brimax_shell brimax_shell_files brimax_platform)
set_property(TARGET ${BRIMAX_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
