# Manual pages: docs/man/<program>.1.md, converted by lowdown at build time
# into <build>/man/<program>.1 and compressed as the manual's folders expect.
# Without typographic quotes and dashes: "--help" must stay two hyphens.
find_program(ZAV_LOWDOWN lowdown)
if(NOT ZAV_LOWDOWN)
  message(FATAL_ERROR "lowdown, which makes the manual pages, was not found: run scripts/setup.sh")
endif()
set(ZAV_MAN_DIR ${CMAKE_BINARY_DIR}/man)

# zav_add_man_pages(<program>...)
# Builds the section 1 page of each program with `all` and installs it.
function(zav_add_man_pages)
  set(pages "")
  foreach(program IN LISTS ARGN)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${program}.1.md)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${program} is installed but has no manual page ${source}")
    endif()
    set(page ${ZAV_MAN_DIR}/${program}.1)
    add_custom_command(
      OUTPUT ${page} ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZAV_MAN_DIR}
      COMMAND ${ZAV_LOWDOWN} -s -Tman --out-no-smarty -M "section=1" -M "source=ZAV signatures ${PROJECT_VERSION}"
              -o ${page} ${source}
      # -n: no time stamp, so that equal sources give equal packages.
      COMMAND gzip -9nkf ${page}
      DEPENDS ${source}
      COMMENT "Manual page ${program}(1)"
      VERBATIM)
    list(APPEND pages ${page}.gz)
  endforeach()
  add_custom_target(zav_man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
