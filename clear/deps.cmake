# The clear sequences run their own frame loops over the stage model, draw
# the stage with the renderer's passes and use the game's frame services,
# files, music, pause menu and replay writer.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_render brimax_rules brimax_services brimax_files brimax_model
  brimax_media brimax_platform)
