# Writes a larger game from a content source folder: the same establishment,
# the map laid out COPIES times, and its scenario with each side's forces set
# out COPIES times ("copies" of the readable scenario), each copy on its own
# tile of the map, under its own file and name (Sample.tvs becomes
# Sample-4x.tvs, "... (4x)"). Run as a script:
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

# Each copy gets its own stretch of ground: the source map laid out again in a
# grid of COLUMNS x ROWS tiles (as near a square as the copies allow), with a
# strip of open ground GAP metres wide between neighbours. The gap is wider
# than any unit sees (9,999 m on a clear day) or reaches with its fire, so the
# copies play side by side without meeting, and each copy's game is the
# source's own: a scaled game
# then measures how the game grows with its units, not with units crowding
# onto one valley. The copies' units and supply entry points are shifted onto
# their tiles by the scenario's "copyColumns" and "copySpacing".
set(GAP 10000)
set(COLUMNS 1)
while(COLUMNS LESS COPIES)
  math(EXPR square "${COLUMNS} * ${COLUMNS}")
  if(NOT square LESS COPIES)
    break()
  endif()
  math(EXPR COLUMNS "${COLUMNS} + 1")
endwhile()
math(EXPR ROWS "(${COPIES} + ${COLUMNS} - 1) / ${COLUMNS}")

file(MAKE_DIRECTORY "${TARGET}")
configure_file("${SOURCE}/estab.json" "${TARGET}/estab.json" COPYONLY)

# Writes the file only when its text changes, so the content is not rebuilt
# for nothing.
function(scaled_write path text)
  set(old "")
  if(EXISTS "${path}")
    file(READ "${path}" old)
  endif()
  if(NOT old STREQUAL "${text}\n")
    file(WRITE "${path}" "${text}\n")
  endif()
endfunction()

file(READ "${SOURCE}/map.json" map)
string(JSON width GET "${map}" width)
string(JSON height GET "${map}" height)
math(EXPR spacing_x "${width} + ${GAP}")
math(EXPR spacing_y "${height} + ${GAP}")
math(EXPR map_width "${COLUMNS} * ${spacing_x} - ${GAP}")
math(EXPR map_height "${ROWS} * ${spacing_y} - ${GAP}")
# Every shape of a list (altitude bands, areas, lines) once per copy, each
# point shifted onto the copy's tile.
set(shape_lists altitudes areas lines)
set(shape_points polygon polygon points)
foreach(list_key points_key IN ZIP_LISTS shape_lists shape_points)
  string(JSON shapes ERROR_VARIABLE missing GET "${map}" ${list_key})
  if(missing)
    continue()
  endif()
  string(JSON shape_count LENGTH "${shapes}")
  set(tiled "")
  math(EXPR last_copy "${COPIES} - 1")
  foreach(copy RANGE ${last_copy})
    math(EXPR shift_x "(${copy} % ${COLUMNS}) * ${spacing_x}")
    math(EXPR shift_y "(${copy} / ${COLUMNS}) * ${spacing_y}")
    if(shape_count EQUAL 0)
      break()
    endif()
    math(EXPR last_shape "${shape_count} - 1")
    foreach(index RANGE ${last_shape})
      string(JSON shape GET "${shapes}" ${index})
      string(JSON point_count LENGTH "${shape}" ${points_key})
      math(EXPR last_point "${point_count} - 1")
      set(points "")
      foreach(point RANGE ${last_point})
        string(JSON x GET "${shape}" ${points_key} ${point} 0)
        string(JSON y GET "${shape}" ${points_key} ${point} 1)
        math(EXPR x "${x} + ${shift_x}")
        math(EXPR y "${y} + ${shift_y}")
        list(APPEND points "[${x}, ${y}]")
      endforeach()
      list(JOIN points ", " points)
      string(JSON shape SET "${shape}" ${points_key} "[${points}]")
      list(APPEND tiled "${shape}")
    endforeach()
  endforeach()
  list(JOIN tiled ", " tiled)
  string(JSON map SET "${map}" ${list_key} "[${tiled}]")
endforeach()
# The tiled map is a map of its own: under the source's file name, it would
# replace the source's map in the content root.
string(JSON map_file GET "${map}" file)
string(JSON map_title GET "${map}" name)
string(REGEX REPLACE "\\.tvp$" "-${COPIES}x.tvp" map_file "${map_file}")
string(REPLACE "\\" "\\\\" map_title "${map_title}")
string(REPLACE "\"" "\\\"" map_title "${map_title}")
string(JSON map SET "${map}" file "\"${map_file}\"")
string(JSON map SET "${map}" name "\"${map_title} (${COPIES}x)\"")
string(JSON map SET "${map}" width "${map_width}")
string(JSON map SET "${map}" height "${map_height}")
scaled_write("${TARGET}/map.json" "${map}")

file(READ "${SOURCE}/scenario.json" scenario)
string(JSON file GET "${scenario}" file)
string(JSON title GET "${scenario}" name)
string(REGEX REPLACE "\\.tvs$" "-${COPIES}x.tvs" file "${file}")
# GET gives the text unquoted: quote it again for SET.
string(REPLACE "\\" "\\\\" title "${title}")
string(REPLACE "\"" "\\\"" title "${title}")
string(JSON scenario SET "${scenario}" file "\"${file}\"")
string(JSON scenario SET "${scenario}" name "\"${title} (${COPIES}x)\"")
# Each side's head leads the copies of its whole tree, the source's head
# included: each copy then has its own headquarters and its own supply base
# within reach, as the source does, instead of every copy drawing on the first
# copy's base across the map. The head is of the source head's type and
# stands where it stands; "copies" sets out what it leads.
foreach(side RANGE 1)
  string(JSON estab_side GET "${scenario}" sides ${side} estabSide)
  string(JSON source_head GET "${scenario}" sides ${side} units)
  string(JSON head_type GET "${source_head}" type)
  string(JSON head_at GET "${source_head}" at)
  string(REPLACE "\\" "\\\\" head_name "${estab_side} Command")
  string(REPLACE "\"" "\\\"" head_name "${head_name}")
  string(REPLACE "\\" "\\\\" head_type "${head_type}")
  string(REPLACE "\"" "\\\"" head_type "${head_type}")
  string(JSON scenario SET "${scenario}" sides ${side} units
         "{ \"name\": \"${head_name}\", \"type\": \"${head_type}\", \"at\": ${head_at}, \"subordinates\": [${source_head}] }")
endforeach()
string(JSON scenario SET "${scenario}" map "\"${map_file}\"")
string(JSON scenario SET "${scenario}" copies "${COPIES}")
string(JSON scenario SET "${scenario}" copyColumns "${COLUMNS}")
# A single column or row has no neighbour to step to: its step is 0, as a
# step past the map's edge is refused by the content builder.
set(step_x ${spacing_x})
set(step_y ${spacing_y})
if(COLUMNS EQUAL 1)
  set(step_x 0)
endif()
if(ROWS EQUAL 1)
  set(step_y 0)
endif()
string(JSON scenario SET "${scenario}" copySpacing "[${step_x}, ${step_y}]")
scaled_write("${TARGET}/scenario.json" "${scenario}")
