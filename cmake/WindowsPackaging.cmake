# The download for Windows users, `cpack -G ZIP` in the Windows build: the one .exe, a README in
# Japanese and English, and the licences. Nothing to install: unzip and double-click.
set(toneria_zip_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${toneria_zip_out}/licenses)

# Text files for Notepad: CRLF line ends, and UTF-8 with a byte-order mark, without which Notepad
# before Windows 10 1903 reads the Japanese as code page 932 and shows garbage.
string(ASCII 239 187 191 toneria_utf8_bom)
function(toneria_windows_text in out)
  file(READ ${in} text)
  if(ARGN STREQUAL "CONFIGURE")
    string(CONFIGURE "${text}" text @ONLY)
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${out} "${toneria_utf8_bom}${text}")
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

# Signing the program in the zip. Windows' SmartScreen (and AppLocker or WDAC on managed PCs) stop an
# unsigned program downloaded in a browser on its first start; a signed one is known by its
# publisher. The certificate is given as CMake variables or, at configure time, in the environment
# of the same names: TONERIA_SIGN_CERT and TONERIA_SIGN_KEY, or TONERIA_SIGN_PKCS12; optionally
# TONERIA_SIGN_TIMESTAMP_URL. The password is read from the environment (TONERIA_SIGN_PASSWORD) only
# when signing, so that it is never stored in the build's files.
set(toneria_sign_env "")
foreach(name TONERIA_SIGN_CERT TONERIA_SIGN_KEY TONERIA_SIGN_PKCS12 TONERIA_SIGN_TIMESTAMP_URL)
  if(NOT DEFINED ${name} AND DEFINED ENV{${name}})
    set(${name} "$ENV{${name}}")
  endif()
  if(${name})
    string(APPEND toneria_sign_env " \"${name}=${${name}}\"")
  endif()
endforeach()
if(TONERIA_SIGN_PKCS12 OR TONERIA_SIGN_CERT OR TONERIA_SIGN_KEY)
  if(NOT TONERIA_SIGN_PKCS12 AND NOT (TONERIA_SIGN_CERT AND TONERIA_SIGN_KEY))
    message(FATAL_ERROR "To sign toneria-anchor.exe set both TONERIA_SIGN_CERT and TONERIA_SIGN_KEY, "
      "or TONERIA_SIGN_PKCS12")
  endif()
  find_program(TONERIA_OSSLSIGNCODE osslsigncode)
  if(NOT TONERIA_OSSLSIGNCODE)
    message(FATAL_ERROR "Signing toneria-anchor.exe needs osslsigncode: install the Debian package osslsigncode")
  endif()
  # After the install step has stripped it: stripping a signed program would break its signature.
  install(CODE "
    execute_process(COMMAND \${CMAKE_COMMAND} -E env ${toneria_sign_env}
      bash ${CMAKE_SOURCE_DIR}/scripts/sign-windows.sh \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/toneria-anchor.exe\"
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"toneria-anchor.exe could not be signed\")
    endif()")
  message(STATUS "toneria-anchor.exe in the zip will be signed")
else()
  message(STATUS "toneria-anchor.exe will not be signed: no certificate given (see README, Signing a release)")
endif()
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
add_test(NAME windows_signing
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/windows_signing.sh $<TARGET_FILE:toneria-anchor>)
set_tests_properties(windows_signing PROPERTIES LABELS windows TIMEOUT 120)
