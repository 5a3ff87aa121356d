# Music decoding and mixing speed: our decoder library, the stream and the
# mixer, with test music made at start by the same encoder helper as the tests.
target_sources(${BRIMAX_BENCH_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/media_music/make_ogg.cpp)
target_include_directories(${BRIMAX_BENCH_TARGET} PRIVATE ${CMAKE_SOURCE_DIR}/tests/media_music)
target_link_libraries(${BRIMAX_BENCH_TARGET} PRIVATE brimax_media PkgConfig::VORBIS)
add_dependencies(${BRIMAX_BENCH_TARGET} zudovizi)
target_compile_definitions(${BRIMAX_BENCH_TARGET} PRIVATE BRIMAX_ZUDOVIZI_PATH="$<TARGET_FILE:zudovizi>")
