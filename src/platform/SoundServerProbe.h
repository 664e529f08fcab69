#pragma once
// Whether a sound server answers now, looked for the way Qt's PulseAudio engines look for it.

bool SoundServerAnswers();
