# Installation as a Linux desktop program (binary, launcher entry, hicolor icons, AppStream metainfo)
# and the Debian package built from that installation with `cpack -G DEB`.
include(GNUInstallDirs)

# One reverse-DNS id names the launcher entry, the icon and the metainfo: software centres and docks
# tie them together by this name, so the three must never drift apart.
set(TONERIA_APP_ID io.github.toneria.Anchor)
set(toneria_data ${CMAKE_SOURCE_DIR}/data)

# Debian wants 0755 directories whatever the packager's umask is.
set(toneria_dir_permissions
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${toneria_dir_permissions})

install(TARGETS toneria-anchor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${toneria_data}/${TONERIA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TONERIA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${toneria_data}/icons/scalable/${TONERIA_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The PNGs are committed next to the SVG (data/render-icons.sh redraws them), so no rasteriser is
# needed here.
foreach(size 48x48 128x128 256x256)
  install(FILES ${toneria_data}/icons/${size}/${TONERIA_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()

# Debian's layout for the manual page and the package's own documents: compressed with gzip -9n,
# which leaves no time stamp or file name in the header, so the same sources give the same bytes.
# Done while configuring so that installing needs nothing but the build of toneria-anchor.
find_program(TONERIA_GZIP gzip REQUIRED)
set(toneria_doc_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${toneria_doc_out})
configure_file(${toneria_data}/toneria-anchor.1.in ${toneria_doc_out}/toneria-anchor.1 @ONLY)

set(TONERIA_PACKAGE_MAINTAINER "Toneria Anchor developers <toneria-anchor@example.invalid>"
  CACHE STRING "Maintainer field of the Debian package: Name <e-mail>")

# The metainfo's release list and the package's Debian changelog are CHANGELOG.md's, whose newest
# release must be the project's version: a bump without a changelog entry stops here instead of
# shipping metadata that names the old version.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/scripts/changelog.py
  ${toneria_data}/${TONERIA_APP_ID}.metainfo.xml)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/changelog.py ${CMAKE_SOURCE_DIR}/CHANGELOG.md
    appstream ${PROJECT_VERSION}
  OUTPUT_VARIABLE TONERIA_APPSTREAM_RELEASES OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_VARIABLE toneria_changelog_error RESULT_VARIABLE toneria_changelog_rc)
if(NOT toneria_changelog_rc EQUAL 0)
  message(FATAL_ERROR "${toneria_changelog_error}")
endif()
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/changelog.py ${CMAKE_SOURCE_DIR}/CHANGELOG.md
    debian ${PROJECT_VERSION} "${TONERIA_PACKAGE_MAINTAINER}"
  OUTPUT_FILE ${toneria_doc_out}/changelog RESULT_VARIABLE toneria_changelog_rc)
if(NOT toneria_changelog_rc EQUAL 0)
  message(FATAL_ERROR "scripts/changelog.py could not write the Debian changelog")
endif()
configure_file(${toneria_data}/${TONERIA_APP_ID}.metainfo.xml
  ${toneria_doc_out}/${TONERIA_APP_ID}.metainfo.xml @ONLY)

foreach(doc toneria-anchor.1 changelog)
  execute_process(COMMAND ${TONERIA_GZIP} -9nf ${toneria_doc_out}/${doc} RESULT_VARIABLE gzip_rc)
  if(NOT gzip_rc EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${toneria_doc_out}/${doc}")
  endif()
endforeach()
install(FILES ${toneria_doc_out}/toneria-anchor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Named after the package, not after the CMake project, whose name Debian would not accept. The
# glyph atlas goes with its licence: the IPA Font License wants a Derived Program passed on with the
# program that uses it.
install(FILES ${toneria_doc_out}/changelog.gz ${toneria_data}/copyright ${CMAKE_SOURCE_DIR}/resources/glyphs.atlas
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/toneria-anchor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME toneria-anchor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Toneria")
set(CPACK_PACKAGE_CONTACT "${TONERIA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tensile strength of resin-capsule bonded anchors in concrete")
set(CPACK_PACKAGE_DESCRIPTION
  "Toneria Anchor (トネリアアンカー) is a desktop calculator for designing
and installing resin-capsule bonded anchors in concrete. For a bolt (M8 to M36)
or a deformed reinforcing bar (D6 to D38), the design strength of the concrete
and the drilled hole length, it shows the bond strength of the resin and the
concrete cone failure strength, the long-term and short-term allowable loads,
and a graph of both strengths against hole length.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${toneria_dir_permissions})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TONERIA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Written out rather than left to dpkg-shlibdeps, so that making the package does not need dpkg-dev.
# The minimum versions are what dpkg-shlibdeps reports for the binary. No font, FreeType or
# fontconfig: the glyphs are stored in the binary (those are build dependencies only). The backend
# names what its program needs besides libc (TONERIA_BACKEND_DEB_DEPENDS): the X11 backend links the
# C++ library into the program, so its libX11 and libXext are all, with a newer libc.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34)")
if(TONERIA_BACKEND_DEB_DEPENDS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${TONERIA_BACKEND_DEB_DEPENDS}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
