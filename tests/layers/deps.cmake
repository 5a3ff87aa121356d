# Reads the source tree only.
# GCC 12 reports a moved std::function inside <regex> as maybe uninitialized
# (a known false report from the library's own code, inlined here); it would
# stop the checked build, which takes warnings as errors.
target_compile_options(${BRIMAX_TEST_TARGET} PRIVATE -Wno-maybe-uninitialized)
