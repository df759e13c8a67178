# Writes the sample set out COPIES times with content/scaled.cmake for each
# count of the list and builds it with tarvex-content, which must accept every
# one: a single row or column, an incomplete last row, a square and a large
# grid. Each build also proves the copies' units stand on the map, as the
# builder refuses a unit or a step that leaves it. Run as a test:
#
#   cmake -DSOURCE=content/sample -DSCALED=content/scaled.cmake
#         -DCONTENT_PROGRAM=bin/tarvex-content -DWORK=<scratch folder> -DCOUNTS=1,2,3
#         -P tests/content/ScaledContentCheck.cmake
# (the counts separated by commas or semicolons).
foreach(required SOURCE SCALED CONTENT_PROGRAM WORK COUNTS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ScaledContentCheck needs -D${required}=...")
  endif()
endforeach()
string(REPLACE "," ";" COUNTS "${COUNTS}")

file(REMOVE_RECURSE "${WORK}")
set(failed "")
foreach(copies IN LISTS COUNTS)
  set(target "${WORK}/sample-${copies}x")
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE=${SOURCE} -DTARGET=${target} -DCOPIES=${copies}
                          -P "${SCALED}"
                  RESULT_VARIABLE written ERROR_VARIABLE written_error)
  if(NOT written EQUAL 0)
    list(APPEND failed "${copies} copies: scaled.cmake failed: ${written_error}")
    continue()
  endif()
  execute_process(COMMAND "${CONTENT_PROGRAM}" "${target}" "${WORK}/root"
                  RESULT_VARIABLE built OUTPUT_VARIABLE built_output ERROR_VARIABLE built_error)
  if(NOT built EQUAL 0)
    list(APPEND failed "${copies} copies: tarvex-content refused it: ${built_error}")
    continue()
  endif()
  # The scenario of each count under its own name, so no count replaces another.
  set(scenario_name "Sample-${copies}x.tvs")
  if(NOT EXISTS "${WORK}/root/Scenarios/${scenario_name}")
    list(APPEND failed "${copies} copies: no Scenarios/${scenario_name} was built (${built_output})")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(failed)
  list(JOIN failed "\n" failed)
  message(FATAL_ERROR "${failed}")
endif()
message(STATUS "every count built: ${COUNTS}")
