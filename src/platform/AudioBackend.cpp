/*
 * Finds the sound back end's module, preferring one beside the program, and creates a device
 * through the function it exports.
 */
#include "AudioBackend.h"

#include "AppError.h"
#include "AudioDevice.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

QString AudioBackendPath()
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral(SONGLOFT_BACKEND_FILE);
    const QString beside = bin + u'/' + file;
    if (QFileInfo::exists(beside))
        return beside;
    return bin + QStringLiteral("/" SONGLOFT_BACKEND_DIR_FROM_BIN "/") + file;
}

std::unique_ptr<AudioDevice> LoadAudioBackend(const QString &path)
{
    // Never unloaded: the device's code lives in the module.
    QLibrary module(path);
    // Resolving also loads the module, so a failed load and a missing function both end up as null
    // here.
    const auto create = reinterpret_cast<decltype(&songloft_create_audio_device)>(
        module.resolve("songloft_create_audio_device"));
    if (!create)
        throw AppError(module.errorString());
    return std::unique_ptr<AudioDevice>(create());
}
