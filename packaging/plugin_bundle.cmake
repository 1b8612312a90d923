# The plug-in bundle of the Windows builds, all in one folder: the plug-in,
# the dumper it runs, a sample of its settings file and how to install it.
# Only these files: the import library the linker makes for the DLL is not
# part of it. The texts get Windows line ends.
set(bundle_texts zav_sigs.ini INSTALL.txt)
set(bundle_files $<TARGET_FILE:zav_sigs> $<TARGET_FILE:dravik>)
foreach(text IN LISTS bundle_texts)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/plugin/${text} ${CMAKE_BINARY_DIR}/packaging/${text}
                 @ONLY NEWLINE_STYLE WIN32)
  list(APPEND bundle_files ${CMAKE_BINARY_DIR}/packaging/${text})
endforeach()
install(FILES ${bundle_files} DESTINATION .)
