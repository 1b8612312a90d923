# The demangler for other projects: one archive with the entry, every scheme
# decoder and the pieces they share, so that a program links a single
# library; the header; a CMake package and a pkg-config module.
include(CMakePackageConfigHelpers)

# zav_static_parts(<target> <out-var>)
# Every static library of ours that <target> links, directly or through
# another: the parts whose objects the installed archive must hold. Header-only
# (interface) libraries of ours add nothing; anything else would be a
# dependency the package does not name, and stops the configuration.
function(zav_static_parts target out)
  set(parts "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(links ${current} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(NOT link OR link IN_LIST parts)
        continue()
      endif()
      set(type "")
      if(TARGET ${link})
        get_target_property(imported ${link} IMPORTED)
        get_target_property(type ${link} TYPE)
        if(imported)
          set(type "")
        endif()
      endif()
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND parts ${link})
        list(APPEND pending ${link})
      elseif(NOT type STREQUAL "INTERFACE_LIBRARY")
        message(FATAL_ERROR "The installed demangler would need ${link}, which its package does not provide")
      endif()
    endforeach()
  endwhile()
  set(${out} ${parts} PARENT_SCOPE)
endfunction()

# zav_demangle's own objects: those it compiles and those of the object
# libraries named among its sources.
get_target_property(demangle_sources zav_demangle SOURCES)
list(FILTER demangle_sources INCLUDE REGEX "^\\$<TARGET_OBJECTS:")
set(demangle_objects $<TARGET_OBJECTS:zav_demangle> ${demangle_sources})
zav_static_parts(zav_demangle demangle_parts)
foreach(part IN LISTS demangle_parts)
  list(APPEND demangle_objects $<TARGET_OBJECTS:${part}>)
endforeach()

# The objects are those already built for dravik; nothing compiles twice.
add_library(zav_demangle_installed STATIC ${demangle_objects})
set_target_properties(zav_demangle_installed PROPERTIES
  OUTPUT_NAME zav_demangle
  EXPORT_NAME demangle
  LINKER_LANGUAGE CXX
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
target_include_directories(zav_demangle_installed INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

set(ZAV_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZavDemangle)
install(TARGETS zav_demangle_installed EXPORT ZavDemangleTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/demangle/demangle.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zav)
install(EXPORT ZavDemangleTargets NAMESPACE zav:: DESTINATION ${ZAV_CMAKE_PACKAGE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZavDemangleConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/ZavDemangleConfig.cmake
  INSTALL_DESTINATION ${ZAV_CMAKE_PACKAGE_DIR}
  NO_SET_AND_CHECK_MACRO NO_CHECK_REQUIRED_COMPONENTS_MACRO)
# The C interface keeps its calls and flag values within a major version.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/ZavDemangleConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ZavDemangleConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/ZavDemangleConfigVersion.cmake
        DESTINATION ${ZAV_CMAKE_PACKAGE_DIR})

# The pkg-config module finds the prefix from its own place, so that the
# .tar.gz unpacked anywhere and a --prefix install work as well as the .deb.
file(RELATIVE_PATH ZAV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ZAV_PC_TO_PREFIX ${ZAV_PC_TO_PREFIX})
configure_file(${CMAKE_CURRENT_LIST_DIR}/zav-demangle.pc.in ${CMAKE_BINARY_DIR}/packaging/zav-demangle.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/zav-demangle.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
