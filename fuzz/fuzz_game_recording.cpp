// The game recording reader on arbitrary bytes: opening a replay and reading
// its records must end in a clear refusal or a clean end, never a crash, a
// hang or an allocation the file cannot back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/GameStandInNetwork.h"
#include "app/GameStateRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("fuzz-game-recording-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path recording = folder / "input.tvr";
  {
    std::ofstream out(recording, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  GameStandInNetwork network;
  // One known action class whose body must be exactly eight bytes.
  network.RegisterActionClass(7001, [](const uint8_t*, size_t bodySize) {
    struct NoAction : GameRecordedAction {
      void Apply() override {}
      void WriteFramed(std::vector<uint8_t>&) const override {}
    };
    return bodySize == 8 ? std::make_unique<NoAction>() : std::unique_ptr<NoAction>();
  });
  GameStateRecorder recorder;
  recorder.SetMessageSink([](const std::string&) {});
  recorder.SetChecksumSource([] { return 0; });
  recorder.SetMismatchPolicy(GameStateRecorder::MismatchPolicy::ContinueUnverified);
  if (recorder.OpenReplay(recording, network, folder / "_replay_scenario")) {
    for (int tick = 0; tick < 10000 && recorder.IsReplaying(); ++tick) {
      while (recorder.ReadNext()) {
      }
      recorder.TickStep();
    }
  }
  recorder.StopRecording();
  return 0;
}
