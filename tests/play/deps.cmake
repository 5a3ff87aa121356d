target_sources(${BRIMAX_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/content/demos/demo_script.cpp)
target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_program brimax_actions brimax_clear brimax_sequences
  brimax_frontend brimax_render brimax_rules brimax_services brimax_files brimax_media
  brimax_platform)
# Every stage's route (and the wrong routes) runs apart, in parallel shards.
set(BRIMAX_SHARDED "Stages/StageRouteTest.*:Wrong/WrongRouteTest.*")
set(BRIMAX_SHARDS 8)
set(BRIMAX_COST 100)
