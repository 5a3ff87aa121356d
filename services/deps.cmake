# The game's services: drawing, surfaces, text, sound and music, the frame
# services, input, the replay log, wipes, pause menus, loading and saving.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_files brimax_model brimax_media brimax_platform)
