# The stage model and the files that fill it depend on each other.
target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_shell_files brimax_platform)
set_property(TARGET ${BRIMAX_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
