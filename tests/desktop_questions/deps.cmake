# Runs the game, the editor and the converter, with the game's data, on X
# servers of their own, with and without a window manager.
add_dependencies(${BRIMAX_TEST_TARGET} brimax brimax_edit rpy_to_tvm gamedata)
# Mostly waiting on its X servers: it starts early.
set(BRIMAX_COST 150)
