# The in-stage sequences run their own frame loops over the stage model, draw
# with the stage renderer's passes and use the game's frame services.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_render brimax_rules brimax_services brimax_model brimax_platform)
