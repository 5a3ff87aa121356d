target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_stagelab)
# Every proof and every wrong route's end is a search of its own: they run
# apart, in parallel shards, the proofs, the proofs with a cap of their own
# (one long search each) and the wrong routes' ends (a few of them long)
# shared out separately.
set(BRIMAX_SHARDED "Proofs/ProofTest.*" "LongProofs/ProofTest.*" "WrongEnds/WrongRouteEndTest.*")
set(BRIMAX_SHARDS 10 6 4)
