# Writes the source of lab::RulesDigest(): a digest of the sources the stage
# lab's searches are built from (the game's code that play runs through and
# the search itself), each file's path and contents. What a search found is
# kept under it, so that a build of other rules never takes it. Run at build
# time, whenever one of the files changed, as
#   cmake -DSOURCE_DIR=<checkout> -DLIST=<file naming the files> -DOUT=<.cpp> -P cmake/rules_digest.cmake
# LIST names one file a line, below SOURCE_DIR. OUT is rewritten only when
# the digest changes.
file(STRINGS ${LIST} files)
list(SORT files)
set(all "")
foreach(f ${files})
  file(SHA256 ${SOURCE_DIR}/${f} h)
  string(APPEND all "${f} ${h}\n")
endforeach()
string(SHA256 digest "${all}")
string(SUBSTRING ${digest} 0 16 digest)
set(text "// Made at build time by cmake/rules_digest.cmake: the digest of the sources the\n")
string(APPEND text "// stage lab's searches are built from.\n")
string(APPEND text "#include \"content/stagelab/lab_claims.h\"\n\n")
string(APPEND text "namespace lab {\n\n")
string(APPEND text "std::string RulesDigest() { return \"${digest}\"; }\n\n")
string(APPEND text "}  // namespace lab\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
