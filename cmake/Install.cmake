# Installs the way Linux desktops expect: the program in bin, its desktop entry in
# share/applications and its icon in the hicolor theme, so menus and launchers list it;
# the metadata software centres read, and the manual page.
include(GNUInstallDirs)

install(TARGETS songloft RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The menu categories, the same in the desktop entry and the metadata.
set(_categories AudioVideo Audio DiscBurning Qt)
list(JOIN _categories ";" SONGLOFT_DESKTOP_CATEGORIES)
list(TRANSFORM _categories REPLACE "(.+)" "    <category>\\1</category>" OUTPUT_VARIABLE _category_elements)
list(JOIN _category_elements "\n" SONGLOFT_METAINFO_CATEGORIES)

configure_file(${PROJECT_SOURCE_DIR}/dist/songloft.desktop.in ${PROJECT_BINARY_DIR}/${SONGLOFT_APP_ID}.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${SONGLOFT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/dist/songloft.metainfo.xml.in ${PROJECT_BINARY_DIR}/${SONGLOFT_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${SONGLOFT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${SONGLOFT_ICON_SIZES})
    install(FILES ${PROJECT_SOURCE_DIR}/resources/songloft-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME songloft.png)
endforeach()

# Manual pages are installed compressed, without a time stamp in the archive.
set(_man_dir ${PROJECT_BINARY_DIR}/man)
configure_file(${PROJECT_SOURCE_DIR}/dist/songloft.1.in ${_man_dir}/songloft.1 @ONLY)
add_custom_command(OUTPUT ${_man_dir}/songloft.1.gz
    COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${_man_dir}/songloft.1 ${_man_dir}/songloft.1.gz
    DEPENDS ${_man_dir}/songloft.1
    COMMENT "Compressing the manual page"
    VERBATIM)
add_custom_target(songloft_man ALL DEPENDS ${_man_dir}/songloft.1.gz)
add_dependencies(songloft songloft_man)
install(FILES ${_man_dir}/songloft.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
