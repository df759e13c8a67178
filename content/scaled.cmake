# Writes a larger game from a content source folder: the same map and
# establishment, and its scenario with each side's forces set out COPIES times
# ("copies" of the readable scenario), under its own file and name
# (Sample.tvs becomes Sample-4x.tvs, "... (4x)"). Run as a script:
#
#   cmake -DSOURCE=content/sample -DTARGET=build/sample-4x -DCOPIES=4 -P content/scaled.cmake
#
# then build TARGET with tarvex-content like any source folder.
foreach(required SOURCE TARGET COPIES)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "scaled.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT COPIES MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "COPIES must be a whole number from 1, not \"${COPIES}\"")
endif()

file(MAKE_DIRECTORY "${TARGET}")
foreach(name map.json estab.json)
  configure_file("${SOURCE}/${name}" "${TARGET}/${name}" COPYONLY)
endforeach()

file(READ "${SOURCE}/scenario.json" scenario)
string(JSON file GET "${scenario}" file)
string(JSON title GET "${scenario}" name)
string(REGEX REPLACE "\\.tvs$" "-${COPIES}x.tvs" file "${file}")
# GET gives the text unquoted: quote it again for SET.
string(REPLACE "\\" "\\\\" title "${title}")
string(REPLACE "\"" "\\\"" title "${title}")
string(JSON scenario SET "${scenario}" file "\"${file}\"")
string(JSON scenario SET "${scenario}" name "\"${title} (${COPIES}x)\"")
string(JSON scenario SET "${scenario}" copies "${COPIES}")
# Written only when it changes, so the content is not rebuilt for nothing.
set(old "")
if(EXISTS "${TARGET}/scenario.json")
  file(READ "${TARGET}/scenario.json" old)
endif()
if(NOT old STREQUAL "${scenario}\n")
  file(WRITE "${TARGET}/scenario.json" "${scenario}\n")
endif()
