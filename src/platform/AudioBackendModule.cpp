// The sound back end as a module: the program loads Qt Multimedia and the libraries
// behind it only when the player first opens a song.
#include "AudioBackend.h"
#include "AudioDevice_qtmultimedia.h"

extern "C" Q_DECL_EXPORT AudioDevice *songloft_create_audio_device()
{
    return new QtAudioDevice;
}
