# The download for Windows users, `cpack -G ZIP` in the Windows build: the one .exe, a README in
# Japanese and English, and the licences. Nothing to install: unzip and double-click.
set(toneria_zip_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${toneria_zip_out}/licenses)

# Notepad on every Windows 10 and 11 reads UTF-8, but only older ones need CRLF; both cost nothing.
function(toneria_windows_text in out)
  file(READ ${in} text)
  if(ARGN STREQUAL "CONFIGURE")
    string(CONFIGURE "${text}" text @ONLY)
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${out} "${text}")
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/README.ja.md
  ${CMAKE_SOURCE_DIR}/data/windows/README.txt ${CMAKE_SOURCE_DIR}/data/copyright
  ${CMAKE_SOURCE_DIR}/data/licenses/IPA_Font_License_Agreement_v1.0.txt)
# The Japanese guide is README.ja.md itself, so the zip and the repository never tell two stories.
file(READ ${CMAKE_SOURCE_DIR}/README.ja.md TONERIA_GUIDE_JA)
toneria_windows_text(${CMAKE_SOURCE_DIR}/data/windows/README.txt ${toneria_zip_out}/README.txt CONFIGURE)
toneria_windows_text(${CMAKE_SOURCE_DIR}/data/copyright ${toneria_zip_out}/licenses/toneria-anchor.txt)
toneria_windows_text(${CMAKE_SOURCE_DIR}/data/licenses/IPA_Font_License_Agreement_v1.0.txt
  ${toneria_zip_out}/licenses/IPA_Font_License_Agreement_v1.0.txt)
# libstdc++, libgcc, winpthreads and the mingw-w64 CRT are linked into the .exe: their terms travel
# with it, taken from the cross toolchain that was linked.
foreach(pair "gcc-runtime;gcc-mingw-w64-x86-64-posix-runtime" "mingw-w64-runtime;mingw-w64-x86-64-dev")
  list(GET pair 0 name)
  list(GET pair 1 package)
  set(src /usr/share/doc/${package}/copyright)
  if(NOT EXISTS ${src})
    message(FATAL_ERROR "${src} is missing: install the Debian package ${package}")
  endif()
  toneria_windows_text(${src} ${toneria_zip_out}/licenses/${name}.txt)
endforeach()

install(TARGETS toneria-anchor RUNTIME DESTINATION .)
install(FILES ${toneria_zip_out}/README.txt DESTINATION .)
install(DIRECTORY ${toneria_zip_out}/licenses/ DESTINATION licenses)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME toneria-anchor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Toneria")
set(CPACK_SYSTEM_NAME windows-x64)
# One folder inside the zip, named like the zip: unzipping never scatters files.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES TRUE)
include(CPack)

add_test(NAME windows_zip COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/windows_zip.sh ${CMAKE_BINARY_DIR})
set_tests_properties(windows_zip PROPERTIES LABELS windows TIMEOUT 120)
