target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_stagelab)
# The searches start the game on the stage lab's data (pictures, effects,
# the stages file): built with the test program, also where nothing else of
# the game data is (an optimised build for the searches alone).
add_dependencies(${BRIMAX_TEST_TARGET} stagebuild_mapdat content_art content_sfx_archive)
# The stage table's test runs the table program.
add_dependencies(${BRIMAX_TEST_TARGET} stagetable)
# Every proof and every wrong route's end is a search of its own: they run
# apart, in parallel shards, the proofs, the proofs with a cap of their own
# (one long search each) and the wrong routes' ends (a few of them long)
# shared out separately; with BRIMAX_SEARCH_BUILD set, in the optimised
# build's program. So is the search of every stage for a freeze at a lift's
# controls: the stages with lifts (a few minutes in all; the one whose whole
# play is far larger is searched by make stage-review).
set(BRIMAX_SHARDED "Proofs/ProofTest.*" "LongProofs/ProofTest.*" "WrongEnds/WrongRouteEndTest.*"
    "Freeze/FreezeTest.*")
set(BRIMAX_SHARDS 10 11 4 4)
set(BRIMAX_SEARCHES ON)
