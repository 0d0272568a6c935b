# Runs the content generator only when what it reads or what it is built from
# has changed, not whenever the library around it was relinked.
#
# The generator links the whole library, so nearly every edit under src/
# relinks it; its output, though, depends only on the content sources and on
# the code it calls. That code is taken to be the generator's own objects and
# the library objects of every header the generator includes (directly or
# through other headers): src/world/map.h brings in src/world/map.cpp's
# object; and the objects of the code that fills the tables it writes out
# (the command table behind the console's command list). A hash of those files and of every file under content/ is kept in
# the stamp; when it matches, the run folder is up to date and the generator
# does not run. The test that compares a fresh generation with the run folder
# catches an input this misses.
#
# Inputs: SOURCE_DIR, RUN_DIR, STAMP, GENERATOR (the generator's path) and
# OBJECTS (the generator's and the library's object files, joined by "|").

cmake_policy(VERSION 3.25)
string(REPLACE "|" ";" objects "${OBJECTS}")

# The headers the generator includes, and the headers those include.
file(GLOB todo "${SOURCE_DIR}/content/gen/*.cpp" "${SOURCE_DIR}/content/gen/*.h")
set(seen "")
while(todo)
  list(POP_FRONT todo file)
  if(file IN_LIST seen)
    continue()
  endif()
  list(APPEND seen "${file}")
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(here "${file}" DIRECTORY)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
    foreach(candidate "${SOURCE_DIR}/src/${name}" "${here}/${name}")
      if(EXISTS "${candidate}" AND candidate MATCHES "\\.h$")
        get_filename_component(candidate "${candidate}" ABSOLUTE)
        list(APPEND todo "${candidate}")
        break()
      endif()
    endforeach()
  endforeach()
endwhile()

# The console's command list (run/sys/core/cmd.lst) is the command table,
# which core/command.cpp fills by calling the registrations of
# core/commands.cpp and core/settingstable.cpp: the generator reaches them
# through the table, never through a header of its own.
foreach(module "core/commands" "core/settingstable")
  list(APPEND seen "${SOURCE_DIR}/src/${module}.h")
endforeach()

# Each library header's own source file gives the object to hash.
set(inputs "")
set(prefix "${SOURCE_DIR}/src/")
string(LENGTH "${prefix}" prefixlength)
foreach(file IN LISTS seen)
  string(SUBSTRING "${file}" 0 ${prefixlength} head)
  if(head STREQUAL prefix)
    string(SUBSTRING "${file}" ${prefixlength} -1 module)
    string(REGEX REPLACE "\\.h$" "" module "${module}")
    foreach(object IN LISTS objects)
      if(object MATCHES "/src/${module}\\.cpp\\.o(bj)?$")
        list(APPEND inputs "${object}")
      endif()
    endforeach()
  endif()
endforeach()
foreach(object IN LISTS objects)
  if(object MATCHES "/content/gen/[^/]*\\.o(bj)?$")
    list(APPEND inputs "${object}")
  endif()
endforeach()
file(GLOB_RECURSE sources "${SOURCE_DIR}/content/*")
list(APPEND inputs ${sources})
list(REMOVE_DUPLICATES inputs)
list(SORT inputs)

set(summary "")
foreach(file IN LISTS inputs)
  file(SHA256 "${file}" hash)
  string(APPEND summary "${hash} ${file}\n")
endforeach()
string(SHA256 digest "${summary}")

set(previous "")
if(EXISTS "${STAMP}")
  file(READ "${STAMP}" previous)
endif()
if(previous STREQUAL digest AND IS_DIRECTORY "${RUN_DIR}/gfx")
  # Up to date; the new time keeps the build from asking again.
  file(TOUCH "${STAMP}")
  return()
endif()

message(STATUS "Generating content into ${RUN_DIR}")
file(REMOVE "${STAMP}")
execute_process(COMMAND "${GENERATOR}" "${SOURCE_DIR}/content" "${RUN_DIR}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the content generator failed: ${rc}")
endif()
file(WRITE "${STAMP}" "${digest}")
