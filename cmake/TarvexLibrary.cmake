# Every folder under src/ is one static library whose sources are the .cpp
# files in it; tests/<folder>/ is one GoogleTest program. New files need no
# CMake edit, only a re-run of the build (CONFIGURE_DEPENDS picks them up).

# tarvex_library(<name> DIR <folder> | DIRS <folder>... [DEPS libs...]): one
# library from the sources of one folder, or of several folders that refer to
# each other freely (the simulation).
function(tarvex_library name)
  cmake_parse_arguments(ARG "" "DIR" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_DIR AND NOT ARG_DIRS)
    set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  set(sources "")
  set(uncovered "")
  set(headers "")
  foreach(dir IN LISTS ARG_DIR ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    file(GLOB dir_headers CONFIGURE_DEPENDS "${dir}/*.h")
    get_filename_component(folder "${dir}" NAME)
    foreach(source IN LISTS dir_sources)
      get_filename_component(file "${source}" NAME)
      if(TARVEX_FUZZ_COVERAGE AND (folder IN_LIST TARVEX_FUZZ_UNCOVERED OR "${folder}/${file}" IN_LIST TARVEX_FUZZ_UNCOVERED))
        list(APPEND uncovered "${source}")
      else()
        list(APPEND sources "${source}")
      endif()
    endforeach()
    list(APPEND headers ${dir_headers})
  endforeach()
  if(NOT sources AND NOT uncovered)
    # A folder with headers only still gets a target so others can link it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    return()
  endif()
  # In a fuzz build the folders left without coverage compile as a part of
  # the library of their own (<name>_uncovered), built into the library: the
  # same archive, batched apart (tarvex_precompile gives it a precompiled
  # header of its own).
  set(parts ${name})
  set(part_objects "")
  if(uncovered)
    add_library(${name}_uncovered OBJECT ${uncovered})
    list(APPEND parts ${name}_uncovered)
    set(part_objects $<TARGET_OBJECTS:${name}_uncovered>)
  endif()
  add_library(${name} STATIC ${sources} ${part_objects} ${headers})
  foreach(part IN LISTS parts)
    tarvex_unity(${part})
    if(TARVEX_SANITIZE AND name IN_LIST TARVEX_SANITIZE_OPTIMISED)
      target_compile_options(${part} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O2>)
    endif()
    target_include_directories(${part} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${part} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  endforeach()
  if(TARVEX_FUZZ_COVERAGE)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  set_property(GLOBAL APPEND PROPERTY TARVEX_STATIC_LIBRARIES ${name})
endfunction()

# Unity builds compile a library's .cpp files in batches, one translation unit
# per batch: each header is parsed, and each inline function and template
# used compiled, once per batch instead of once per file, which roughly halves
# a cold build. Batches of 32 took 30 % less CPU than batches of 8 (g++, all
# targets) while the largest batch still compiles in about 20 s and 1.1 GB.
# Libraries and test programs take part, so file-local names carry a prefix
# of their file's class. Off by default so an edit recompiles one file while
# working; scripts/test.sh turns it on.
# TARVEX_UNITY_BATCH=0 puts a whole library in one unit: handy to find clashes.
# A test program, compiled without optimisation, is one unit of its own
# (TARVEX_TEST_UNITY_BATCH): there the time of a batch goes mostly to the
# headers, GoogleTest and the templates its files share, not to the files'
# own code, so that the headless tests' fifty files took 42 s as one unit
# against 41 and 19 s as two batches (g++; 39 against 35 and 14 s under
# clang's sanitizers), and every test program's files 615 s against 656 s
# (g++, eight at a time). An optimised library's batches grow dearer than
# their files when joined (two of the simulation's, 82 s against 33 and 39 s).
# Batches take precompiled headers as well (tarvex_precompile below).
function(tarvex_unity target)
  set(batch ${TARVEX_UNITY_BATCH})
  if(ARGC GREATER 1)
    set(batch ${ARGV1})
  endif()
  if(TARVEX_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()

# Precompiled headers, in the builds with unity batches only: a build of
# single files (the everyday one) keeps showing each missing include. A batch
# parses its headers once already, but a header of the standard library and
# GoogleTest alone saved little. With the simulation's common headers as well
# (clang, sanitizers) the simulation's batches took a fifth less CPU and each
# fuzz target a quarter of its time, for 5 to 11 s to build each header; g++,
# whose headers are six times larger and read whole, came out about even in
# its optimised batches, its benchmark files and its unoptimised test batches
# alike (CMakeLists.txt chooses the kinds by compiler, TARVEX_PCH_KINDS).
# One header per target
# would not pay for programs of one or two batches. Each kind of target
# (cmake/precompiled/<kind>.h) compiles its header once, in the first target
# of the kind, and every later one of the kind reuses it: one header per kind
# and build. A kind's targets must share their compile flags (optimisation,
# sanitizers, position-independent code); macros of their own are fine.
# The interface libraries take none: one of Qt's and the simulation's common
# headers took 34 s to build and saved nothing measurable in their batches,
# whose time goes to optimising their own code.
# The compiler cache keeps compiles that read a precompiled header only when
# it may be sloppy about them (CMakeLists.txt sets that up).
function(tarvex_precompile target kind)
  if(NOT TARVEX_PCH OR NOT kind IN_LIST TARVEX_PCH_KINDS)
    return()
  endif()
  # The part of a library left without fuzzing coverage (tarvex_library)
  # builds the same header for itself: clang takes a precompiled header only
  # with the coverage flags it was built with.
  if(TARGET ${target}_uncovered)
    target_precompile_headers(${target}_uncovered PRIVATE "${PROJECT_SOURCE_DIR}/cmake/precompiled/${kind}.h")
  endif()
  get_property(owner GLOBAL PROPERTY TARVEX_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/precompiled/${kind}.h")
    set_property(GLOBAL PROPERTY TARVEX_PCH_OWNER_${kind} ${target})
  endif()
endfunction()

# tarvex_tests(<folder> DEPS libs... [LABELS l...] [ENV k=v...] [EACH_TEST] [LONG_TESTS regex])
# EACH_TEST keeps one process per test even where the others run in shards:
# the shell's tests each start from a fresh application. LONG_TESTS names
# those of them that take longest: CTest starts them first.
function(tarvex_tests folder)
  cmake_parse_arguments(ARG "EACH_TEST" "LONG_TESTS" "DEPS;LABELS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(target tests_${folder})
  string(REPLACE "/" "_" target "${target}")
  add_executable(${target} ${sources})
  tarvex_unity(${target} ${TARVEX_TEST_UNITY_BATCH})
  if(TARVEX_TEST_CXX AND NOT TARVEX_SANITIZE)
    # Compiled by another compiler (CMakeLists.txt): the launcher puts it in
    # place of the build's own, behind the compiler cache when there is one.
    set(launcher "${PROJECT_SOURCE_DIR}/cmake/other-compiler.sh" "${TARVEX_TEST_CXX}")
    if(CMAKE_CXX_COMPILER_LAUNCHER)
      list(APPEND launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
    endif()
    list(APPEND launcher --)
    set_target_properties(${target} PROPERTIES TARVEX_TEST_CXX_USED ON CXX_COMPILER_LAUNCHER "${launcher}")
  elseif(TARVEX_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A unity batch includes test files that put their fixtures in anonymous
    # namespaces; g++ then warns about each test class derived from one.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  # A test program's own code is compiled for a quick build: it needs no
  # optimisation (the libraries it tests keep theirs, and a sanitizer sees
  # more at -O0, not less). Optimising the test files took half of every
  # build's time.
  if(TARVEX_QUICK_TESTS)
    target_compile_options(${target} PRIVATE -O0)
    # Nor, outside the sanitizer builds, line tables: GoogleTest names the
    # file and line of a failed check from its own macros, and a sanitizer's
    # report, the one that needs them, comes from the sanitizer builds, which
    # keep them. Writing them took a fifth of each unoptimised test batch
    # (g++) and made every link larger. TARVEX_FULL_DEBUG_INFO keeps -g.
    if(NOT TARVEX_SANITIZE AND NOT TARVEX_FULL_DEBUG_INFO)
      target_compile_options(${target} PRIVATE -g0)
    endif()
  endif()
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Programs that link Qt compile as position-independent code (Qt asks for
  # -fPIC), the others do not, and a precompiled header serves only one of
  # the two: the interface's programs have their own, with Qt's common headers.
  get_target_property(qt_linked ${target} LINK_LIBRARIES)
  if(qt_linked MATCHES "Qt6::|tarvex_(frontend|mapview|anim|tools|shell)")
    # Qt's test library defines macros of its own on the command line, and
    # g++ takes a precompiled header only where the same macros are defined:
    # every interface program links it, so that they all share one.
    target_link_libraries(${target} PRIVATE Qt6::Test)
    tarvex_precompile(${target} InterfaceTests)
  else()
    tarvex_precompile(${target} Tests)
  endif()
  tarvex_link_whole(${target})
  # The thread-sanitizer build compiles only the programs whose tests start threads.
  if("threads" IN_LIST ARG_LABELS)
    if(NOT TARGET tarvex_thread_tests)
      add_custom_target(tarvex_thread_tests)
    endif()
    add_dependencies(tarvex_thread_tests ${target})
  endif()
  set(props "")
  if(ARG_ENV)
    list(APPEND props ENVIRONMENT "${ARG_ENV}")
  endif()
  if(TARVEX_TEST_SHARDS GREATER 0 AND NOT ARG_EACH_TEST)
    # Starting a program that takes every library whole costs more than most
    # of its tests (a sanitizer runtime takes a good part of a second), so
    # one process per test costs more than the tests themselves. Here each
    # program runs whole, split into GoogleTest shards that CTest runs side
    # by side: the same tests, a few processes per program.
    math(EXPR last_shard "${TARVEX_TEST_SHARDS} - 1")
    foreach(index RANGE ${last_shard})
      set(test_name "${target}/shard${index}")
      add_test(NAME ${test_name} COMMAND ${target} WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
      set(shard_env "GTEST_TOTAL_SHARDS=${TARVEX_TEST_SHARDS}" "GTEST_SHARD_INDEX=${index}" ${ARG_ENV})
      set_tests_properties(${test_name} PROPERTIES LABELS "${folder};${ARG_LABELS}" ENVIRONMENT "${shard_env}")
    endforeach()
    return()
  endif()
  # A program run one process per test names its tests after itself, so the
  # test command can sum their times by program as it does for shards.
  set(prefix "")
  if(ARG_EACH_TEST)
    set(prefix "${target}/")
  endif()
  gtest_discover_tests(${target}
    TEST_PREFIX "${prefix}"
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
  # gtest_discover_tests flattens its property list, so a list of labels
  # would lose all but its first entry: label the discovered tests from a
  # script that CTest reads after the list of tests.
  set(label_script "${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake")
  # CTest starts the tests of highest cost first; without the timings of an
  # earlier run (a fresh clone) every test costs the same, and the longest
  # could start last and run on alone.
  set(long_tests "")
  if(ARG_LONG_TESTS)
    set(long_tests
      "  foreach(test IN LISTS ${target}_TESTS)\n"
      "    if(test MATCHES \"${ARG_LONG_TESTS}\")\n"
      "      set_tests_properties(\"\${test}\" PROPERTIES COST 1000)\n"
      "    endif()\n"
      "  endforeach()\n")
  endif()
  file(WRITE "${label_script}"
    "if(${target}_TESTS)\n"
    "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${folder};${ARG_LABELS}\")\n"
    ${long_tests}
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_script}")
endfunction()

# Persistent classes register themselves from static initialisers, which a
# plain static link drops when nothing names the class: programs take every
# library of ours whole, whether they link it directly or through another.
function(tarvex_link_whole target)
  get_property(libraries GLOBAL PROPERTY TARVEX_STATIC_LIBRARIES)
  if(libraries)
    list(JOIN libraries "," joined)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${joined}")
  endif()
endfunction()
