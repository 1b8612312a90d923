# The plug-in bundle of the Windows builds, all in one folder: the plug-in,
# the dumper it runs, a sample of its settings file and how to install it.
# Nothing else: the import library that the linker makes for the DLL stays out.
install(TARGETS zav_sigs dravik
        RUNTIME DESTINATION .
        ARCHIVE DESTINATION . EXCLUDE_FROM_ALL)

# The texts get Windows line ends.
math(EXPR ZAV_BUNDLE_BITS "${CMAKE_SIZEOF_VOID_P} * 8")
foreach(text zav_sigs.ini INSTALL.txt)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/plugin/${text} ${CMAKE_BINARY_DIR}/packaging/${text}
                 @ONLY NEWLINE_STYLE WIN32)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${text} DESTINATION .)
endforeach()
