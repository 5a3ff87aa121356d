# The file loader is built here on its own; the rest of the game's services
# it calls (the play-state reset, the frame wait, the music keeper) is stood in
# for by services_stubs.cpp.
target_sources(${BRIMAX_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/services/file_loading.cpp)
target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_files brimax_model brimax_platform)
