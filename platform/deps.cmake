target_link_libraries(${BRIMAX_TARGET} PUBLIC PkgConfig::SDL2 PkgConfig::FREETYPE fltk Threads::Threads ${CMAKE_DL_LIBS})
