target_link_libraries(${BRIMAX_TARGET} PUBLIC PkgConfig::SDL2 PkgConfig::FREETYPE fltk Threads::Threads ${CMAKE_DL_LIBS})
# The dialog back end opens the X display itself before FLTK takes it.
target_link_libraries(${BRIMAX_TARGET} PUBLIC X11)
