// The PortAudio side of sound output. The callback runs on PortAudio's own
// thread: it only mixes, clears the starting flag and reads enabled; it
// neither allocates nor frees nor logs.
//
// PortAudio probes every sound system it was built with, and on a machine
// without a sound card ALSA and JACK write dozens of lines about it to
// standard error. Before the first probe their message hooks are pointed at
// the debug log (at level 3). The hooks are looked up in the libraries
// PortAudio already loaded, so a PortAudio built without one of them simply
// leaves that one alone.
#include "audio_output.h"

#include <cstdarg>
#include <cstdio>

#include <alsa/error.h>
#include <dlfcn.h>
#include <portaudio.h>

#include "bitmap_log.h"
#include "sound_mixer.h"

namespace {

enum { SAMPLE_RATE = 44100, FRAMES_PER_BUFFER = 1024 };

PaStream *stream = nullptr;  // GUI thread only

// ALSA's message hook: one line in the debug log instead of standard error.
void alsa_message(const char *file, int line, const char *function, int error, const char *format, ...)
{
  if (!tesk_draw_log_wanted(3))
    return;
  char text[512];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  if (error)
    TESK_DRAW_LOG(3, "ALSA lib %s:%d:(%s) %s (error %d)\n", file ? file : "?", line, function ? function : "?", text,
                  error);
  else
    TESK_DRAW_LOG(3, "ALSA lib %s:%d:(%s) %s\n", file ? file : "?", line, function ? function : "?", text);
}

// JACK's message hook (error and information alike).
void jack_message(const char *text) { TESK_DRAW_LOG(3, "JACK: %s\n", text ? text : ""); }

// Points the sound libraries' message hooks at the debug log, once.
void quiet_sound_libraries()
{
  static bool done = false;
  if (done)
    return;
  done = true;
  typedef int (*alsa_set_handler)(snd_lib_error_handler_t);
  typedef void (*jack_set_function)(void (*)(const char *));
  if (auto set = (alsa_set_handler)dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler"))
    set(alsa_message);
  if (auto set = (jack_set_function)dlsym(RTLD_DEFAULT, "jack_set_error_function"))
    set(jack_message);
  if (auto set = (jack_set_function)dlsym(RTLD_DEFAULT, "jack_set_info_function"))
    set(jack_message);
}

int stream_callback(const void *, void *output, unsigned long frames, const PaStreamCallbackTimeInfo *,
                    PaStreamCallbackFlags, void *)
{
  int16_t *out = (int16_t *)output;
  for (unsigned long i = 0; i < frames; i++) {
    mix_sample(&out[0], &out[1]);
    out += 2;
  }
  tesk_audio_clear_starting();
  return tesk_audio_is_enabled() ? paContinue : paComplete;
}

// Steps 4 to 9 of a start: the failure message and code, or null on success.
const char *open_and_start(PaError *code)
{
  quiet_sound_libraries();
  *code = Pa_Initialize();
  if (*code != paNoError)
    return "unable to initialize";
  *code = 0;
  PaDeviceIndex device = Pa_GetDefaultOutputDevice();
  if (device == paNoDevice)
    return "no device available";
  const PaDeviceInfo *info = Pa_GetDeviceInfo(device);
  if (!info)
    return "bad device index";
  PaStreamParameters parameters;
  parameters.device = device;
  parameters.channelCount = 2;
  parameters.sampleFormat = paInt16;
  parameters.suggestedLatency = info->defaultLowOutputLatency;
  parameters.hostApiSpecificStreamInfo = nullptr;
  TESK_DRAW_LOG(2, "Requested output latency = %.4f seconds.\n", parameters.suggestedLatency);
  TESK_DRAW_LOG(2, "%d frames per buffer.\n", (int)FRAMES_PER_BUFFER);
  *code = Pa_OpenStream(&stream, nullptr, &parameters, SAMPLE_RATE, FRAMES_PER_BUFFER, paClipOff | paDitherOff,
                        stream_callback, nullptr);
  if (*code != paNoError) {
    stream = nullptr;
    return "unable to open stream";
  }
  *code = Pa_StartStream(stream);
  if (*code != paNoError)
    return "unable to start stream";
  return nullptr;
}

}  // namespace

int start_audio()
{
  if (tesk_audio_is_starting()) {
    TESK_DRAW_LOG(2, "Error in start_audio(), startup already in progress.\n");
    return 0;
  }
  if (tesk_audio_is_enabled()) {
    TESK_DRAW_LOG(2, "Error in start_audio(), audio already enabled.\n");
    return 0;
  }
  reap_finished_sounds();
  tesk_audio_set_flags(1, 0);
  PaError code = 0;
  const char *failure = open_and_start(&code);
  if (!failure) {
    tesk_audio_set_flags(1, 1);
    return 1;
  }
  // Terminating PortAudio also closes a stream that opened but did not start.
  report_audio_error("start_audio_internal", failure, code);
  tesk_audio_set_flags(0, 0);
  stream = nullptr;
  return 0;
}

void release_audio()
{
  if (!stream)
    return;
  PaError code = Pa_StopStream(stream);
  if (code != paNoError) {
    report_audio_error("release_audio", "unable to stop stream", code);
    return;
  }
  code = Pa_CloseStream(stream);
  if (code != paNoError) {
    report_audio_error("release_audio", "unable to close stream", code);
    return;
  }
  stream = nullptr;
  // A stream stopped before its first callback must not leave a start
  // "in progress" for ever.
  tesk_audio_clear_starting();
}

void stop_audio()
{
  if (!tesk_audio_is_enabled()) {
    TESK_DRAW_LOG(2, "Error in stop_audio(), audio not enabled.\n");
    return;
  }
  tesk_audio_set_enabled_without_stream(0);
  release_audio();
  reap_finished_sounds();
}

void report_audio_error(const char *operation, const char *message, int code)
{
  if (code != 0)
    TESK_DRAW_LOG(2, "Error in %s(), '%s' - err code %d '%s'.\n", operation, message, code, Pa_GetErrorText(code));
  else
    TESK_DRAW_LOG(2, "Error in %s() - %s.\n", operation, message);
  Pa_Terminate();
}
