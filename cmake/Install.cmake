# Desktop integration installed beside the programs: icon, desktop entry and manual page.

install(FILES ${CMAKE_SOURCE_DIR}/docs/scrivlet-convert.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(NOT SCRIVLET_CORE_ONLY)
    install(FILES ${CMAKE_SOURCE_DIR}/app/icons/scrivlet.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    install(FILES ${CMAKE_SOURCE_DIR}/app/icons/scrivlet.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
    install(FILES ${CMAKE_SOURCE_DIR}/app/scrivlet.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
