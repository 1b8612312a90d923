# Test helpers. Tests are native; the Windows executables are exercised under
# wine64 by the same command-line tests, pointed at the x86_64 Windows build.
find_package(GTest REQUIRED)
include(GoogleTest)

set(ZAV_WIN64_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/win64" CACHE PATH
    "Build folder of the x86_64 Windows configuration, whose programs run under wine64")
set(ZAV_WIN32_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/win32" CACHE PATH
    "Build folder of the i686 Windows configuration, checked statically")
find_program(ZAV_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib/wine64 NO_DEFAULT_PATH)
find_program(ZAV_WINE64 NAMES wine64)
find_program(ZAV_WINESERVER NAMES wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ZAV_WINESERVER NAMES wineserver)
set(ZAV_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
# The X server that the wine fixture starts leaves its display name here.
set(ZAV_WINE_DISPLAY_DIR "${CMAKE_BINARY_DIR}/wine-display")
set(ZAV_WINE_ENV
    "WINEPREFIX=${ZAV_WINEPREFIX}"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml="
    "ZAV_RUNNER=${ZAV_WINE64}")

# zav_add_guest_run(<name> <VAR=value>... <program>)
# Runs <program> (a native test) with the environment given, once more, in the
# guest that runs the i686 build under 32-bit wine (tests/guest). Every run
# registered here happens in one boot of the guest, the test guest_win32.
function(zav_add_guest_run name)
  string(JOIN "' '" words ${ARGN})
  set_property(GLOBAL APPEND_STRING PROPERTY ZAV_GUEST_RUNS "run_test ${name} env '${words}'\n")
endfunction()

# zav_add_test(<name> SOURCES <files...> [LIBS <libs...>])
# A GoogleTest executable whose cases are registered one by one.
function(zav_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120)
endfunction()

# zav_add_cli_test(<name> SOURCES <files...> [LIBS <libs...>]
#                  PROGRAMS <ENV_VAR> <target> [<ENV_VAR> <target> ...] [WINE])
# A GoogleTest executable that runs built programs, registered as one test.
# Each ENV_VAR names the path of one program. With WINE it is registered a
# second time (name suffix ".wine") against the x86_64 Windows build, whose
# programs run through wine64 and end their lines with CR LF, and runs a third
# time in the guest against the i686 build (zav_add_guest_run).
# (The environment is given on the command line: test discovery would split a
# list-valued ENVIRONMENT property into separate words.)
function(zav_add_cli_test name)
  cmake_parse_arguments(T "WINE" "" "SOURCES;LIBS;PROGRAMS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} zav_test_support GTest::gtest GTest::gtest_main)
  set(native_env "")
  set(wine_env ${ZAV_WINE_ENV})
  set(guest_env "")
  set(programs ${T_PROGRAMS})
  while(programs)
    list(POP_FRONT programs var target)
    add_dependencies(${name} ${target})
    list(APPEND native_env "${var}=$<TARGET_FILE:${target}>")
    get_target_property(output_name ${target} OUTPUT_NAME)
    if(NOT output_name)
      set(output_name ${target})
    endif()
    list(APPEND wine_env "${var}=${ZAV_WIN64_BUILD_DIR}/bin/${output_name}.exe")
    list(APPEND guest_env "${var}=${ZAV_WIN32_BUILD_DIR}/bin/${output_name}.exe")
  endwhile()
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E env ${native_env} $<TARGET_FILE:${name}>)
  if(T_WINE)
    add_test(NAME ${name}.wine COMMAND ${CMAKE_COMMAND} -E env ${wine_env} $<TARGET_FILE:${name}>)
    set_tests_properties(${name}.wine PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS wine)
    zav_add_guest_run(${name} ${guest_env} $<TARGET_FILE:${name}>)
  endif()
endfunction()
