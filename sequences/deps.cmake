# The in-stage sequences run their own frame loops over the stage model, draw
# with the stage renderer's passes and use the shell's frame services.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_render brimax_stage brimax_shell brimax_shell_files brimax_platform)
set_property(TARGET ${BRIMAX_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
