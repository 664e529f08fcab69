#pragma once
// The sound back end, built as a module of its own and loaded when first needed.

#include <QString>

#include <memory>

class AudioDevice;

// The module's one export: a new device, owned by the caller.
extern "C" AudioDevice *songloft_create_audio_device();

// The module beside the program, or where the installed program keeps it.
QString AudioBackendPath();
// A device of the back end in the module at `path`; throws AppError when it cannot be loaded.
std::unique_ptr<AudioDevice> LoadAudioBackend(const QString &path);
