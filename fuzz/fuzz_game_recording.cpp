// The game recording reader on arbitrary bytes, set up as the headless
// program replays: opening a replay and reading its records must end in a
// clear refusal or a named end (whole, cut or damaged at a byte inside the
// file), never a crash, a hang or an allocation the file cannot back, and
// the replay that stops at the end must leave the file as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "FuzzScratchPath.h"
#include "app/GameStandInNetwork.h"
#include "app/GameStateRecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzScratchPath scratch("fuzz-game-recording-");
  const std::filesystem::path& folder = scratch.Path();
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
  // Every checksum is read; none can match a source that knows no game.
  recorder.SetMismatchPolicy(GameStateRecorder::MismatchPolicy::ContinueUnverified);
  recorder.SetStopAtEnd(true);
  if (recorder.OpenReplay(recording, network, folder / "_replay_scenario")) {
    int tick = 0;
    for (; tick < 10000 && recorder.IsReplaying(); ++tick) {
      while (recorder.ReadNext()) {
      }
      recorder.TickStep();
    }
    const std::optional<GameStateRecorder::ReplayEnd>& end = recorder.GetReplayEnd();
    // A whole recording ends with the file, or with its closing record when
    // its build writes one.
    const std::uint64_t wholeEnd =
        recorder.IsEndUnchecked() ? size : size - std::min<std::uint64_t>(size, GameStateRecorder::kClosingRecordSize);
    if (tick < 10000 && (!end || !recorder.IsStopRequested() || end->offset > size ||
                         (end->kind == GameStateRecorder::ReplayEnd::Kind::Whole && end->offset != wholeEnd)))
      std::abort();
  }
  recorder.StopRecording();
  std::ifstream in(recording, std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (after.size() != size || (size > 0 && after.compare(0, size, reinterpret_cast<const char*>(data), size) != 0))
    std::abort();
  return 0;
}
