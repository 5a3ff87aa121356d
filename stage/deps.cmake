# The stage model and the files that fill it depend on each other.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_shell_files brimax_platform)
# The play rules call the shell's services (input, sounds, the screen table).
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_shell)
set_property(TARGET ${BRIMAX_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
