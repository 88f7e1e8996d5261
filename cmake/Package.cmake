# The Debian package (`make package`, or `cpack -G DEB` in the build folder), made from the
# install rules. Nothing here runs at install time: the triggers of hicolor-icon-theme and
# desktop-file-utils refresh the icon cache and the desktop database when dpkg puts files into
# their folders, and man-db's trigger indexes the manual page.

# Debian packages are made on Linux only, and only with the window in the build.
if(SCRIVLET_CORE_ONLY OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()

set(SCRIVLET_MAKER_MAIL scrivlet@${SCRIVLET_MAKER_DOMAIN})
set(CPACK_PACKAGE_CONTACT "Ozmer Tavik <${SCRIVLET_MAKER_MAIL}>")

# Debian wants these in every package: the copyright notice and a compressed changelog. A plain
# `cmake --install` leaves them out.
set(SCRIVLET_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/scrivlet)
execute_process(COMMAND env LC_ALL=C date -u -R -d "${SCRIVLET_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE SCRIVLET_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
                   COMMAND gzip -n -9 -f -k ${CMAKE_BINARY_DIR}/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${SCRIVLET_DOC_DIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrivlet)
set(CPACK_PACKAGE_VENDOR "Ozmer Tavik")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${SCRIVLET_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The programs' own files and the Debian documents, in one package.
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window asks for DejaVu Sans when the designed fonts are missing, which they are on Linux.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
# Preview, F1 and the link open pages through xdg-open; a Wayland session needs Qt's plugin for
# it; the completion file of scrivlet-convert is read by bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plain text to web page converter with an HTML editor")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Scrivlet makes a complete, simple web page out of plain text. Type, paste,
open or drop text into the upper pane and press Make Web Page: accented
letters and currency signs become character references, every line starts a
paragraph, and the first line becomes the page's title and headline.

The page appears in the lower pane, which shows tags in colour. There it can
be edited by hand or with a menu of markup (headlines, lists, links,
pictures), searched and replaced, copied, saved, printed or previewed in a
browser.

The scrivlet-convert command makes the same page from the shell.")

include(CPack)
