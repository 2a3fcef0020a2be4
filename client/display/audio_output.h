// Audio output: one PortAudio stream (16-bit stereo, 44100 Hz, 1024 frames a
// buffer) on the default output device whose callback asks the mixer for
// every frame. Started and stopped on the GUI thread.
#pragma once

// Opens and starts the stream: 1 on success; 0 (logged) when a start is
// already in progress, output is already on, or PortAudio or the device fails.
int start_audio();
// Stops and closes an open stream and forgets it (shutdown); output stays
// wanted. A failure is reported and the stream kept.
void release_audio();
// Turns output off: clears enabled, releases the stream, reaps every source.
void stop_audio();
// Logs a failure of operation with PortAudio's text for code (when not 0),
// then terminates PortAudio.
void report_audio_error(const char *operation, const char *message, int code);
