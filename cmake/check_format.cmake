# Fails when clang-format would change any of the game's C and C++ files:
# the layout in .clang-format is the one layout of the code. Run as
#   cmake -DSOURCE_DIR=<checkout> [-DFIX=ON] [-DCLANG_FORMAT=<program>] -P cmake/check_format.cmake
# (make format runs it with FIX=ON, which rewrites the files instead; with
# WHICH=ON it checks nothing and says only which clang-format it would run,
# "clang-format found: <program>", or why it would be skipped: the layout
# check's tests (tests/format_check) ask it so, and skip when this would.)
#
# The layout is clang-format 14's (Debian 12's): other versions lay some
# lines out otherwise, so a tree laid out by 14 would fail under them. Where
# no clang-format 14 is found the check says so and is skipped (CTest's
# format test shows it as skipped: its SKIP_REGULAR_EXPRESSION matches the
# line below), and FIX refuses to rewrite anything.
#
# The files checked are those git knows in the checkout (tracked, or new
# and not ignored), or every file below it where it is not a git checkout;
# either way none inside a CMake build folder (a folder holding
# CMakeCache.txt, whatever its name: an IDE's cmake-build-debug), whose
# generated files are not the game's.
cmake_minimum_required(VERSION 3.20)
set(wanted_version 14)

if(NOT CLANG_FORMAT)
  find_program(CLANG_FORMAT NAMES clang-format-${wanted_version} clang-format)
endif()
set(found_version "")
if(CLANG_FORMAT)
  execute_process(COMMAND ${CLANG_FORMAT} --version OUTPUT_VARIABLE version_text ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND version_text MATCHES "version ([0-9]+)\\.")
    set(found_version ${CMAKE_MATCH_1})
  endif()
endif()
if(NOT "${found_version}" STREQUAL "${wanted_version}")
  if(NOT CLANG_FORMAT)
    set(why "no clang-format was found")
  elseif("${found_version}" STREQUAL "")
    set(why "${CLANG_FORMAT} gives no version")
  else()
    set(why "the clang-format found, ${CLANG_FORMAT}, is version ${found_version}")
  endif()
  if(FIX)
    message(FATAL_ERROR "The layout is clang-format ${wanted_version}'s and ${why}: nothing was rewritten")
  endif()
  message(STATUS "format check skipped: the layout is clang-format ${wanted_version}'s and ${why}")
  return()
endif()
if(WHICH)
  message(STATUS "clang-format found: ${CLANG_FORMAT}")
  return()
endif()

# The candidates, relative to SOURCE_DIR.
set(candidates)
set(listed FALSE)
find_program(GIT NAMES git)
if(GIT AND EXISTS ${SOURCE_DIR}/.git)
  execute_process(
    COMMAND ${GIT} -c core.quotePath=false -C ${SOURCE_DIR} ls-files --cached --others --exclude-standard
            -- *.cpp *.h *.c
    OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    set(listed TRUE)
    string(REPLACE "\n" ";" candidates "${out}")
  endif()
endif()
if(NOT listed)
  file(GLOB top LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
  foreach(d ${top})
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/${d} OR d MATCHES "^\\.")
      continue()
    endif()
    file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${d}/*.cpp ${SOURCE_DIR}/${d}/*.h
         ${SOURCE_DIR}/${d}/*.c)
    list(APPEND candidates ${found})
  endforeach()
endif()

# Leaves out files that are gone (deleted but still tracked) and those in a
# build folder; each folder is looked at once.
set(files)
set(build_dirs)
set(source_dirs)
foreach(f ${candidates})
  if(f STREQUAL "" OR NOT EXISTS ${SOURCE_DIR}/${f} OR IS_DIRECTORY ${SOURCE_DIR}/${f})
    continue()
  endif()
  get_filename_component(up ${f} DIRECTORY)
  set(dir "./${up}")
  if(NOT dir IN_LIST source_dirs AND NOT dir IN_LIST build_dirs)
    set(in_build FALSE)
    while(NOT up STREQUAL "")
      if(EXISTS ${SOURCE_DIR}/${up}/CMakeCache.txt)
        set(in_build TRUE)
        break()
      endif()
      get_filename_component(up ${up} DIRECTORY)
    endwhile()
    if(in_build)
      list(APPEND build_dirs ${dir})
    else()
      list(APPEND source_dirs ${dir})
    endif()
  endif()
  if(dir IN_LIST source_dirs)
    list(APPEND files ${SOURCE_DIR}/${f})
  endif()
endforeach()
list(SORT files)
list(LENGTH files count)

if(FIX)
  set(mode -i)
else()
  set(mode --dry-run --Werror)
endif()
# In batches, to keep each command line short.
set(failed FALSE)
while(files)
  list(LENGTH files left)
  if(left GREATER 100)
    list(SUBLIST files 0 100 batch)
    list(SUBLIST files 100 -1 files)
  else()
    set(batch ${files})
    set(files)
  endif()
  execute_process(COMMAND ${CLANG_FORMAT} --style=file ${mode} ${batch} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(failed TRUE)
  endif()
endwhile()
if(failed)
  message(FATAL_ERROR "clang-format would change the files named above: run make format")
endif()
message(STATUS "${count} files laid out as .clang-format says")
