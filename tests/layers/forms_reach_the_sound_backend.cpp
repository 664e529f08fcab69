// Must not compile: the windows reach the sound output only through its interface.
#include "AudioDevice_pulse.h"
