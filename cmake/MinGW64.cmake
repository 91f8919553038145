# Cross toolchain for Windows x64 with Debian's MinGW-w64 (its POSIX-thread
# flavour: std::thread and std::mutex need it). Host tools (JUCE's juceaide)
# stay the build machine's own; libraries and headers come from the MinGW root
# and from the prefix the Windows script builds its libraries into.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(PKG_CONFIG_EXECUTABLE ${triplet}-pkg-config CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${TAMBREL_PREFIXE_WINDOWS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# JUCE's CMake package is the build machine's (it only holds sources and scripts).
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ZLIB_USE_STATIC_LIBS ON)
if(NOT JUCE_DIR)
    file(GLOB juce_dirs /usr/lib/*/cmake/JUCE-* /usr/lib/cmake/JUCE-*)
    list(GET juce_dirs 0 JUCE_DIR)
    set(JUCE_DIR ${JUCE_DIR} CACHE PATH "")
endif()
