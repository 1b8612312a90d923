# Windows builds are cross-built with mingw-w64. They must run on a bare system,
# so the C and C++ runtimes and zlib are linked in statically and only system
# DLLs remain as imports.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
  add_link_options(-static -static-libgcc -static-libstdc++)
  # The single-byte ("A") Win32 functions are used throughout.
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
endif()
