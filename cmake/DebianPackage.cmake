# The Debian package scripts/package.sh makes with CPack: the files Debian asks of every
# package beside what Install.cmake installs, dependencies computed from the binaries,
# and the permissions, stripping and compression lintian checks.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "The Debian package installs under /usr: configure with -DCMAKE_INSTALL_PREFIX=/usr")
endif()

set(SONGLOFT_MAINTAINER "Songloft Team <songloft@example.org>")
# The package's first revision of each version of the program.
set(SONGLOFT_DEB_REVISION 1)
set(SONGLOFT_DEB_VERSION ${PROJECT_VERSION}-${SONGLOFT_DEB_REVISION})

# The changelog's one entry: this version, dated the day it was released.
execute_process(COMMAND date -u -R -d "${SONGLOFT_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE SONGLOFT_RELEASE_DAY OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(_doc_dir ${PROJECT_BINARY_DIR}/debian-doc)
configure_file(${PROJECT_SOURCE_DIR}/dist/debian/changelog.in ${_doc_dir}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${_doc_dir}/changelog.Debian.gz
    COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${_doc_dir}/changelog.Debian ${_doc_dir}/changelog.Debian.gz
    DEPENDS ${_doc_dir}/changelog.Debian
    COMMENT "Compressing the package's changelog"
    VERBATIM)
add_custom_target(songloft_deb_changelog ALL DEPENDS ${_doc_dir}/changelog.Debian.gz)
install(FILES ${PROJECT_SOURCE_DIR}/dist/debian/copyright ${_doc_dir}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/songloft)

install(FILES ${PROJECT_SOURCE_DIR}/dist/debian/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME songloft)

# Stripped as Debian strips its packages' binaries: the compiler's notes go too.
set(_binary ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:songloft>)
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_binary}\" COMMAND_ERROR_IS_FATAL ANY)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME songloft)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SONGLOFT_DEB_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SONGLOFT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SONGLOFT_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binaries link come from dpkg-shlibdeps; what it cannot see is the
# font the Japanese texts are drawn with, Qt's translations of its own dialogs, and the
# sound library, loaded when the first song is played.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, libpulse0, qt6-translations-l10n")
# The synopsis is the project's description (project() in CMakeLists.txt).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Songloft T9/K helps decide which songs go on an audio CD-R and in what
order. It works with WAV files in CD audio format (stereo, 44100 Hz).

Songs are gathered into a selection whose order is the track order of the
disc, and candidates are kept in a pool. Songs move between the two lists,
and arrive from a file manager, by drag and drop; the pool can also search
folders for WAV files. The selection's tracks, playing time and data size
are totalled against a 74-minute disc; the selection can be played through
the sound card and saved as a text list.

The program's windows and messages are in Japanese.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
