#pragma once
// The wave-audio device as linked into a test, and as the program gets it: from the back end
// module, loaded on the first open. A test that includes this runs each case on both; its
// target defines SONGLOFT_AUDIO_BACKEND, the module's path.

#include "AudioBackend.h"
#include "AudioDevice_qtmultimedia.h"
#include "DeferredAudioDevice.h"

#include <QtTest>

#include <memory>

#ifndef SONGLOFT_AUDIO_BACKEND
#error "SONGLOFT_AUDIO_BACKEND must name the sound back end module"
#endif

// The rows of the test's initTestCase_data().
inline void AddDeviceOrigins()
{
    QTest::addColumn<bool>("fromModule");
    QTest::newRow("linked") << false;
    QTest::newRow("module") << true;
}

// The device of the current row.
inline std::unique_ptr<AudioDevice> MakeDeviceUnderTest()
{
    QFETCH_GLOBAL(bool, fromModule);
    if (!fromModule)
        return std::make_unique<QtAudioDevice>();
    return std::make_unique<DeferredAudioDevice>(
        [] { return LoadAudioBackend(QStringLiteral(SONGLOFT_AUDIO_BACKEND)); });
}
