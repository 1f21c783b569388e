// Times of drawing full sheets (de91-paper's work): PDF and page images, and the faces loaded
// for each drawing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "emulator/draw_faces.h"
#include "emulator/drawing.h"
#include "full_page.h"

namespace {

// A scratch folder for the drawings, removed at the end.
struct Scratch {
  std::string dir;
  Scratch() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "de91-draw-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so the name is copied only after it succeeds. On
    // failure dir stays empty and the destructor removes nothing.
    if (mkdtemp(tmpl.data())) dir = tmpl;
  }
  ~Scratch() {
    // With an error_code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};

void draw_pdf(benchmark::State& state) {
  // The sheets are laid out before the loop, so their cost stays out of the time.
  const de91::emulator::Layout layout = de91::bench::full_pages(static_cast<int>(state.range(0)));
  Scratch scratch;
  std::string error;
  for (auto _ : state) {
    if (!de91::emulator::draw_pdf(layout, scratch.dir + "/run.pdf", {}, error)) {
      // SkipWithError only marks the run as failed; the break is what leaves the loop.
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["pages"] = static_cast<double>(state.range(0));
}
BENCHMARK(draw_pdf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void draw_png(benchmark::State& state) {
  const de91::emulator::Layout layout = de91::bench::full_pages(1);
  Scratch scratch;
  std::string error;
  for (auto _ : state) {
    // Takes the folder itself, where draw_pdf takes a file name; the benchmark's argument is the
    // resolution.
    if (!de91::emulator::draw_png(layout, scratch.dir, static_cast<int>(state.range(0)), {},
                                  error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
}
BENCHMARK(draw_png)->ArgName("dpi")->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

void load_faces(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    // A new object each time, so no pass finds faces loaded by the one before. Its construction
    // and destruction are timed too.
    de91::emulator::Faces faces;
    if (!faces.load("", error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
}
BENCHMARK(load_faces)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
