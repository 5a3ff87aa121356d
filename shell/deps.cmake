target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_platform)
# The game's music and sound effects (shell/music.cpp) use the media units.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_media)
# The file loader (shell/file_loading.cpp) installs stages read by the file
# readers into the stage model.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_shell_files brimax_stage)
