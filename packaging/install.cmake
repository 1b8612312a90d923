# What `cmake --install` puts where, and the packages CPack makes of it.
#
#   native builds   the tools in bin/ with their man pages, and the demangler
#                   for other projects: include/zav/demangle.h, the archive
#                   libzav_demangle.a, the CMake package ZavDemangle (target
#                   zav::demangle) and the pkg-config module zav-demangle
#   Windows builds  the plug-in bundle: zav_sigs.dll, dravik.exe, a commented
#                   sample zav_sigs.ini and how to install the plug-in
include(GNUInstallDirs)

# The native programs that are installed; each has its manual page in
# docs/man/<program>.1.md.
set(ZAV_NATIVE_TOOLS dravik sigpack zav-cxxfilt sigbuild sigscan)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/plugin_bundle.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/man_pages.cmake)
  install(TARGETS ${ZAV_NATIVE_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  zav_add_man_pages(${ZAV_NATIVE_TOOLS})
  include(${CMAKE_CURRENT_LIST_DIR}/demangle_package.cmake)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/cpack.cmake)
