# Reads the kept files of files/ and compares the built map.dat with its own.
target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_files brimax_model brimax_platform)
add_dependencies(${BRIMAX_TEST_TARGET} gamedata)
