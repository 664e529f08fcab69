set(SONGLOFT_TEST_SUPPORT ${CMAKE_CURRENT_SOURCE_DIR}/support)
set(SONGLOFT_FIXTURE_DIR ${CMAKE_CURRENT_BINARY_DIR}/fixture-run)

# Test support in layers: what the core tests may use (QtCore only), the device without
# sound for the player's tests, and the fakes of the platform services for the window tests.
add_library(songloft_test_support_core STATIC
    ${SONGLOFT_TEST_SUPPORT}/AudioMonitor.cpp ${SONGLOFT_TEST_SUPPORT}/AudioMonitor.h
    ${SONGLOFT_TEST_SUPPORT}/FixtureSoundServer.cpp ${SONGLOFT_TEST_SUPPORT}/FixtureSoundServer.h
    ${SONGLOFT_TEST_SUPPORT}/IdentityWav.cpp ${SONGLOFT_TEST_SUPPORT}/IdentityWav.h
    ${SONGLOFT_TEST_SUPPORT}/SlowFolder.cpp ${SONGLOFT_TEST_SUPPORT}/SlowFolder.h
    ${SONGLOFT_TEST_SUPPORT}/ListInspection.h
    ${SONGLOFT_TEST_SUPPORT}/RiffChunks.cpp ${SONGLOFT_TEST_SUPPORT}/RiffChunks.h
    ${SONGLOFT_TEST_SUPPORT}/SmallFileSystem.cpp ${SONGLOFT_TEST_SUPPORT}/SmallFileSystem.h
    ${SONGLOFT_TEST_SUPPORT}/SpecialFiles.cpp ${SONGLOFT_TEST_SUPPORT}/SpecialFiles.h
    ${SONGLOFT_TEST_SUPPORT}/TocStringReader.cpp ${SONGLOFT_TEST_SUPPORT}/TocStringReader.h
    ${SONGLOFT_TEST_SUPPORT}/ToneWav.cpp ${SONGLOFT_TEST_SUPPORT}/ToneWav.h
    ${SONGLOFT_TEST_SUPPORT}/WavFixture.cpp ${SONGLOFT_TEST_SUPPORT}/WavFixture.h)
target_include_directories(songloft_test_support_core PUBLIC ${SONGLOFT_TEST_SUPPORT})
target_link_libraries(songloft_test_support_core PUBLIC songloft_core Qt6::Test)
songloft_precompile_headers(songloft_test_support_core ${SONGLOFT_PCH_CORE} ${SONGLOFT_PCH_TEST})
# The player's tests drive it on a device without sound.
add_library(songloft_test_support_player STATIC
    ${SONGLOFT_TEST_SUPPORT}/FakeAudioDevice.cpp ${SONGLOFT_TEST_SUPPORT}/FakeAudioDevice.h)
target_link_libraries(songloft_test_support_player PUBLIC songloft_test_support_core songloft_player)
songloft_precompile_headers(songloft_test_support_player ${SONGLOFT_PCH_CORE} ${SONGLOFT_PCH_TEST})
add_library(songloft_test_support STATIC
    ${SONGLOFT_TEST_SUPPORT}/FakeServices.h ${SONGLOFT_TEST_SUPPORT}/RecordedErrors.h)
target_link_libraries(songloft_test_support PUBLIC songloft_test_support_player songloft_platform)
# The window tests build on the windows' precompiled headers. QtTest's stay out of them:
# they change with Qt Network, which the tests of the sound back end bring in.
songloft_reuse_precompiled_headers(songloft_platform songloft_test_support)

# Sound output, X servers and desktops are started by CTest fixtures, never taken from the
# developer's session: the fixtures point the tests at their own sockets. Each is
# tests/fixtures/<name>.sh start|stop, named <name> for FIXTURES_REQUIRED.
foreach(_fixture pulse pipewire xvfb atspi openbox weston)
    set(_script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/${_fixture}.sh)
    add_test(NAME fixture.${_fixture}.start COMMAND ${_script} start ${SONGLOFT_FIXTURE_DIR})
    add_test(NAME fixture.${_fixture}.stop  COMMAND ${_script} stop  ${SONGLOFT_FIXTURE_DIR})
    set_tests_properties(fixture.${_fixture}.start PROPERTIES FIXTURES_SETUP ${_fixture})
    set_tests_properties(fixture.${_fixture}.stop  PROPERTIES FIXTURES_CLEANUP ${_fixture})
endforeach()

# songloft_add_test_group(<group> <library> <support> tst_a tst_b ...): one test program
# and one CTest test for each tests/<group>/tst_<name>.cpp named, on the support library's
# precompiled headers.
function(songloft_add_test_group group lib support)
    foreach(_name IN LISTS ARGN)
        set(_target ${group}_${_name})
        add_executable(${_target} ${group}/${_name}.cpp)
        target_link_libraries(${_target} PRIVATE ${lib} ${support} Qt6::Test songloft_common)
        songloft_reuse_precompiled_headers(${support} ${_target})
        # Each test includes its own moc output, which leaves this unit empty: loading
        # the precompiled headers would cost more than the unit itself.
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${_target}_autogen/mocs_compilation.cpp
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        if(group STREQUAL "x11")
            # The display is chosen by the X server when the fixture starts it.
            add_test(NAME ${group}.${_name} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/with-display.sh
                ${SONGLOFT_FIXTURE_DIR} $<TARGET_FILE:${_target}>)
        elseif(group STREQUAL "x11wm")
            add_test(NAME ${group}.${_name} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/with-display.sh
                ${SONGLOFT_FIXTURE_DIR}/openbox $<TARGET_FILE:${_target}>)
        elseif(group STREQUAL "wayland")
            # The session's sockets are the compositor's; the platform is left unchosen.
            add_test(NAME ${group}.${_name} COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/with-weston.sh
                ${SONGLOFT_FIXTURE_DIR} $<TARGET_FILE:${_target}>)
        else()
            add_test(NAME ${group}.${_name} COMMAND ${_target})
        endif()
        # An error that gets past a handler's guard ends the test where it happened.
        set(_env "LC_ALL=C.UTF-8" "LANG=C.UTF-8" "QT_QPA_FONTDIR=/usr/share/fonts" "SONGLOFT_FATAL_ESCAPED_ERRORS=1")
        if(group STREQUAL "gui")
            list(APPEND _env "QT_QPA_PLATFORM=offscreen")
        elseif(group STREQUAL "audio")
            list(APPEND _env "QT_QPA_PLATFORM=offscreen"
                "PULSE_SERVER=unix:${SONGLOFT_FIXTURE_DIR}/pulse/native"
                "PULSE_RUNTIME_PATH=${SONGLOFT_FIXTURE_DIR}/pulse" "SONGLOFT_SOUND_SERVER=pulseaudio"
                "SONGLOFT_FIXTURE_SCRIPTS=${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
                "SONGLOFT_FIXTURE_DIR=${SONGLOFT_FIXTURE_DIR}")
            set_tests_properties(${group}.${_name} PROPERTIES FIXTURES_REQUIRED pulse RESOURCE_LOCK pulse)
        elseif(group STREQUAL "x11")
            list(APPEND _env "QT_QPA_PLATFORM=xcb"
                "SONGLOFT_ARTIFACTS=${CMAKE_CURRENT_BINARY_DIR}/artifacts")
            set_tests_properties(${group}.${_name} PROPERTIES FIXTURES_REQUIRED xvfb RESOURCE_LOCK xvfb)
        elseif(group STREQUAL "x11wm")
            list(APPEND _env "QT_QPA_PLATFORM=xcb")
            set_tests_properties(${group}.${_name} PROPERTIES FIXTURES_REQUIRED openbox RESOURCE_LOCK openbox)
        elseif(group STREQUAL "wayland")
            list(APPEND _env "SONGLOFT_ARTIFACTS=${CMAKE_CURRENT_BINARY_DIR}/artifacts")
            set_tests_properties(${group}.${_name} PROPERTIES FIXTURES_REQUIRED weston RESOURCE_LOCK weston)
        endif()
        list(APPEND _env ${SONGLOFT_SANITIZER_ENV})
        set_tests_properties(${group}.${_name} PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 300)
    endforeach()
endfunction()

# songloft_run_on_pipewire(<group>.tst_<name> ...): each audio test named runs once more, as
# <group>.tst_<name>.pipewire, on the pulse server of the PipeWire fixture instead of the
# PulseAudio daemon. Each server has a lock of its own, so a test on one runs beside a test
# on the other.
function(songloft_run_on_pipewire)
    set(_pulse ${SONGLOFT_FIXTURE_DIR}/pipewire/runtime/pulse)
    foreach(_test IN LISTS ARGN)
        string(REPLACE "." "_" _target ${_test})
        get_test_property(${_test} ENVIRONMENT _env)
        get_test_property(${_test} FIXTURES_REQUIRED _fixtures)
        get_test_property(${_test} RESOURCE_LOCK _locks)
        get_test_property(${_test} TIMEOUT _timeout)
        list(FILTER _env EXCLUDE REGEX "^(PULSE_SERVER|PULSE_RUNTIME_PATH|SONGLOFT_SOUND_SERVER)=")
        list(APPEND _env "PULSE_SERVER=unix:${_pulse}/native" "PULSE_RUNTIME_PATH=${_pulse}"
            "SONGLOFT_SOUND_SERVER=pipewire")
        list(TRANSFORM _fixtures REPLACE "^pulse$" pipewire)
        list(TRANSFORM _locks REPLACE "^pulse$" pipewire)
        add_test(NAME ${_test}.pipewire COMMAND ${_target})
        set_tests_properties(${_test}.pipewire PROPERTIES ENVIRONMENT "${_env}" FIXTURES_REQUIRED "${_fixtures}"
            RESOURCE_LOCK "${_locks}" TIMEOUT ${_timeout})
    endforeach()
endfunction()
