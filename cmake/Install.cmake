# Installs the way Linux desktops expect: the program in bin, its desktop entry in
# share/applications and its icon in the hicolor theme, so menus and launchers list it.
include(GNUInstallDirs)

install(TARGETS songloft RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
configure_file(${PROJECT_SOURCE_DIR}/dist/songloft.desktop.in ${PROJECT_BINARY_DIR}/songloft.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/songloft.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/songloft-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME songloft.png)
endforeach()
