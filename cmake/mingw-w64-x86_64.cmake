# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread and friends).
# Test executables run through Wine: ctest prepends the emulator to every test command.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TONERIA_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TONERIA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TONERIA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TONERIA_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TONERIA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One file to copy: no libstdc++, libgcc or winpthread DLL beside the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
