# Only the platform layer's share of the test support: the thread-checked
# build makes these programs alone.
set(BRIMAX_BASE_SUPPORT ON)
target_link_libraries(${BRIMAX_TEST_TARGET} PRIVATE brimax_media brimax_platform brimax_arcpack_lib
  PkgConfig::VORBIS)
# The game's music operations, built here alone: the rest of the game's
# services is stood in for by music_stubs.cpp.
target_sources(${BRIMAX_TEST_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/services/music.cpp
  ${CMAKE_SOURCE_DIR}/files/paths.cpp ${CMAKE_SOURCE_DIR}/files/save_io.cpp)
# A decoder library with missing entry points, for the loader's refusal.
add_library(test_broken_zudovizi SHARED ${CMAKE_CURRENT_LIST_DIR}/broken_decoder.c)
set_target_properties(test_broken_zudovizi PROPERTIES PREFIX "" OUTPUT_NAME broken_zudovizi
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test_libs)
# One that lacks a single entry point and crashes as it is loaded anywhere
# but in its trial process (the editor's tests use it too).
add_library(test_entry_missing_zudovizi SHARED ${CMAKE_CURRENT_LIST_DIR}/entry_missing_decoder.c)
set_target_properties(test_entry_missing_zudovizi PROPERTIES PREFIX "" OUTPUT_NAME entry_missing_zudovizi
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test_libs)
add_dependencies(${BRIMAX_TEST_TARGET} zudovizi test_broken_zudovizi test_entry_missing_zudovizi)
target_compile_definitions(${BRIMAX_TEST_TARGET} PRIVATE
  BRIMAX_ZUDOVIZI_PATH="$<TARGET_FILE:zudovizi>"
  BRIMAX_BROKEN_ZUDOVIZI_PATH="$<TARGET_FILE:test_broken_zudovizi>"
  BRIMAX_ENTRY_MISSING_ZUDOVIZI_PATH="$<TARGET_FILE:test_entry_missing_zudovizi>")
# The working decoder library with one addition: in its trial process it puts
# another file in its own place (the test of a file swapped after the trial).
add_library(test_swapping_zudovizi SHARED ${CMAKE_SOURCE_DIR}/content/zudovizi/zudovizi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/swapping_decoder.c)
target_link_libraries(test_swapping_zudovizi PRIVATE PkgConfig::VORBIS)
set_target_properties(test_swapping_zudovizi PROPERTIES PREFIX "" OUTPUT_NAME swapping_zudovizi
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test_libs)
add_dependencies(${BRIMAX_TEST_TARGET} test_swapping_zudovizi content_music_title)
target_compile_definitions(${BRIMAX_TEST_TARGET} PRIVATE
  BRIMAX_SWAPPING_ZUDOVIZI_PATH="$<TARGET_FILE:test_swapping_zudovizi>")
# The table of damaged libraries runs in processes of its own (its cases are
# forked from the test process), in blocks side by side.
set(BRIMAX_SHARDED "Seeded/DamagedDecoderTable.*")
set(BRIMAX_SHARDS 4)
# The working decoder library linked with tables of other kinds that the
# library check reads: the older hash table alone, and packed relative
# relocations.
foreach(kind sysv_hash packed_relocs)
  add_library(test_${kind}_zudovizi SHARED ${CMAKE_SOURCE_DIR}/content/zudovizi/zudovizi.cpp)
  target_link_libraries(test_${kind}_zudovizi PRIVATE PkgConfig::VORBIS)
  set_target_properties(test_${kind}_zudovizi PROPERTIES PREFIX "" OUTPUT_NAME ${kind}_zudovizi
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test_libs)
  add_dependencies(${BRIMAX_TEST_TARGET} test_${kind}_zudovizi)
endforeach()
target_link_options(test_sysv_hash_zudovizi PRIVATE -Wl,--hash-style=sysv)
target_link_options(test_packed_relocs_zudovizi PRIVATE -Wl,-z,pack-relative-relocs)
target_compile_definitions(${BRIMAX_TEST_TARGET} PRIVATE
  BRIMAX_SYSV_HASH_ZUDOVIZI_PATH="$<TARGET_FILE:test_sysv_hash_zudovizi>"
  BRIMAX_PACKED_RELOCS_ZUDOVIZI_PATH="$<TARGET_FILE:test_packed_relocs_zudovizi>")
