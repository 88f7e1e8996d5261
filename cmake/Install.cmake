# Desktop integration installed beside the programs: icon, desktop entry, software-centre
# metadata, manual page and shell completion.

# The maker's host, as the program shows it, is the one source of the homepage and of the
# reverse-DNS name that software centres know the program by.
file(STRINGS ${CMAKE_SOURCE_DIR}/app/convert/MakerAddress.h SCRIVLET_MAKER_LINE
     REGEX "MakerHost = \"[^\"]+\"")
string(REGEX REPLACE ".*MakerHost = \"([^\"]+)\".*" "\\1" SCRIVLET_MAKER_HOST
       "${SCRIVLET_MAKER_LINE}")
if(NOT SCRIVLET_MAKER_HOST MATCHES "^[a-z0-9.-]+$")
    message(FATAL_ERROR "No maker host found in app/convert/MakerAddress.h")
endif()
set(SCRIVLET_HOMEPAGE "https://${SCRIVLET_MAKER_HOST}/")
string(REGEX REPLACE "^www\\." "" SCRIVLET_MAKER_DOMAIN "${SCRIVLET_MAKER_HOST}")
string(REPLACE "." ";" _labels "${SCRIVLET_MAKER_DOMAIN}")
list(REVERSE _labels)
list(JOIN _labels "." SCRIVLET_APP_ID)
string(APPEND SCRIVLET_APP_ID ".scrivlet")

# Goes with the project version: change both together.
set(SCRIVLET_RELEASE_DATE 2026-12-15)

# Manual pages go in compressed, as Debian wants them; man reads them either way.
set(SCRIVLET_MAN_PAGES scrivlet-convert.1)
if(NOT SCRIVLET_CORE_ONLY)
    list(APPEND SCRIVLET_MAN_PAGES scrivlet.1)
endif()
set(_compressed "")
foreach(page IN LISTS SCRIVLET_MAN_PAGES)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/${page}
                               ${CMAKE_BINARY_DIR}/man/${page}
                       COMMAND gzip -n -9 -f ${CMAKE_BINARY_DIR}/man/${page}
                       DEPENDS ${CMAKE_SOURCE_DIR}/docs/${page} VERBATIM)
    list(APPEND _compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${_compressed})
install(FILES ${_compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/scrivlet-convert.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME scrivlet-convert)

if(NOT SCRIVLET_CORE_ONLY)
    install(FILES ${CMAKE_SOURCE_DIR}/app/icons/scrivlet.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${CMAKE_SOURCE_DIR}/app/icons/scrivlet.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
    install(FILES ${CMAKE_SOURCE_DIR}/app/scrivlet.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/scrivlet.metainfo.xml.in
                   ${CMAKE_BINARY_DIR}/${SCRIVLET_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/${SCRIVLET_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
