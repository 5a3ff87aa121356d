# Runs the editor and the converter, with the game's data, on an X server of
# their own.
add_dependencies(${BRIMAX_TEST_TARGET} brimax brimax_edit rpy_to_tvm gamedata)
