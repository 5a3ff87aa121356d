target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_platform PkgConfig::SDL2 Threads::Threads ${CMAKE_DL_LIBS})
