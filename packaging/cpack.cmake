# Packages, each from the install rules of its build:
#   Windows  a ZIP of the plug-in bundle, in one folder named for the package
#   native   a .tar.gz and a .deb of the tools, the library and its header
# The version is the project's.
set(CPACK_PACKAGE_NAME zav-signatures)
set(CPACK_PACKAGE_VENDOR "The ZAV developers")
set(CPACK_PACKAGE_CONTACT "The ZAV developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Names the library functions inside executables with signature files")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
# `make package_source`: the source tree without git's data and build folders.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git" "/build/")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_SYSTEM_NAME win32)
  else()
    set(CPACK_SYSTEM_NAME win64)
  endif()
  set(CPACK_PACKAGE_FILE_NAME zav-sigs-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
else()
  set(CPACK_GENERATOR TGZ DEB)
  string(JOIN ", " programs ${ZAV_NATIVE_TOOLS})
  set(CPACK_PACKAGE_DESCRIPTION
      "Command-line tools for signature files (ZAVSGN) and old C++ manglings:
${programs}, each with its manual page. The demangler of the Microsoft,
Borland, Watcom and old GNU-style manglings is also a static library with its
header, a CMake package (ZavDemangle) and a pkg-config module (zav-demangle).")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  # The run-time packages (zlib, and whatever else the programs load) follow
  # from the libraries the programs need.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # sigscan --symbols runs mingw-w64's objcopy.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "binutils-mingw-w64-i686, binutils-mingw-w64-x86-64")
endif()

include(CPack)
