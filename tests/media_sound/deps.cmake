# Only the platform layer's share of the test support: the thread-checked
# build makes these programs alone.
set(BRIMAX_BASE_SUPPORT ON)
target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_media brimax_platform)
# The tests pack their archives with the game's packer.
if(TARGET brimax_arcpack_lib)
  target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_arcpack_lib)
endif()
