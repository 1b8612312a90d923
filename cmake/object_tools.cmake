# Outside libraries of the native tools that read real compiler output:
# LLVM's Object library (COFF objects, archives, PE images) and Zydis (x86
# instruction decoding). Debian ships neither for mingw-w64, so these tools
# are native only.
#
#   zav_llvm_object  LLVM's headers and its shared library (Debian links every
#                    LLVM tool against the one libLLVM; so do we)
#   Zydis::Zydis     the decoder, from the package's own CMake config
find_package(LLVM 14 REQUIRED CONFIG HINTS /usr/lib/llvm-14/lib/cmake/llvm)
find_package(zydis 4 REQUIRED CONFIG)

add_library(zav_llvm_object INTERFACE)
# LLVM's headers are not ours to keep free of warnings.
target_include_directories(zav_llvm_object SYSTEM INTERFACE ${LLVM_INCLUDE_DIRS})
separate_arguments(zav_llvm_definitions NATIVE_COMMAND "${LLVM_DEFINITIONS}")
target_compile_definitions(zav_llvm_object INTERFACE ${zav_llvm_definitions})
target_link_libraries(zav_llvm_object INTERFACE LLVM)
