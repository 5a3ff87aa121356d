target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_platform)
if(EXISTS ${CMAKE_SOURCE_DIR}/stage/deps.cmake)
  # The stage model and the files that fill it depend on each other.
  target_link_libraries(${BRIMAX_TARGET} PUBLIC brimax_stage)
endif()
set_property(TARGET ${BRIMAX_TARGET} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
