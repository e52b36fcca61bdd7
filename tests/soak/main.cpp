// pondrun_soak: plays many games on the headless backend at full speed and checks the game's
// invariants after every key and tick. Exits 1 with the game, the time and the state at the
// first broken rule.
//
//   pondrun_soak [--games N] [--seed S] [--dir DIR] [--plant FAULT]
//
// DIR holds the game's pictures (default: the directory of this program, where the build puts
// them). --plant changes the state behind the game's back once, to show that the check fires.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "soak.h"

namespace {

using pondrun::soak::Fault;

struct Options {
  uint64_t games = 10000;
  uint32_t seed = 1;
  std::string dir;
  Fault fault = Fault::None;
};

const std::map<std::string, Fault> kFaults = {
    {"stray-points", Fault::StrayPoints}, {"extra-life", Fault::ExtraLife},
    {"second-ride", Fault::SecondRide},   {"off-row", Fault::OffRow},
    {"off-grid", Fault::OffGrid},         {"fast-traffic", Fault::FastTraffic},
};

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: pondrun_soak [--games N] [--seed S] [--dir DIR] [--plant FAULT]\n"
               "FAULT: stray-points extra-life second-ride off-row off-grid fast-traffic\n");
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) usage();
    const char* value = argv[++i];
    char* end = nullptr;
    if (arg == "--games") {
      o.games = std::strtoull(value, &end, 10);
    } else if (arg == "--seed") {
      o.seed = static_cast<uint32_t>(std::strtoul(value, &end, 10));
    } else if (arg == "--dir") {
      o.dir = value;
      continue;
    } else if (arg == "--plant") {
      auto f = kFaults.find(value);
      if (f == kFaults.end()) usage();
      o.fault = f->second;
      continue;
    } else {
      usage();
    }
    if (!end || *end != '\0' || *value == '\0') usage();
  }
  if (o.dir.empty()) o.dir = std::filesystem::canonical("/proc/self/exe").parent_path().string();
  return o;
}

std::string clock_text(uint64_t ms) {
  char text[48];
  std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%03llu",
                static_cast<unsigned long long>(ms / 3'600'000),
                static_cast<unsigned long long>(ms / 60'000 % 60),
                static_cast<unsigned long long>(ms / 1000 % 60),
                static_cast<unsigned long long>(ms % 1000));
  return text;
}

// The CPU time this process has used, in seconds: on a machine shared with other work, the
// soak's own speed is game time per CPU second; per wall second it is that share of it.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pondrun;
  const Options o = parse(argc, argv);
  soak::Soak soak(o.dir, o.seed);
  // A fault is planted once a few games have set up some traffic history.
  if (o.fault != Fault::None) soak.plant(o.fault, 90'000);
  const auto wall_start = std::chrono::steady_clock::now();
  const double cpu_start = cpu_seconds();
  try {
    soak.start();
    soak.play_games(o.games);
    // Q and Esc end the program at once; checked last, on this run and on a fresh one.
    if (!soak.ends_on(vk::Escape)) throw soak::Violation("Esc did not end the program at once");
    soak::Soak other(o.dir, o.seed + 1);
    other.start();
    other.play_games(1);
    if (!other.ends_on(vk::Q)) throw soak::Violation("Q did not end the program at once");
  } catch (const std::exception& e) {
    // A broken rule of the soak's referee, or a fault that would end the real program.
    std::printf("pondrun_soak: VIOLATION in game %llu at virtual time %s (seed %u): %s\n%s",
                static_cast<unsigned long long>(soak.game_number()),
                clock_text(soak.virtual_ms()).c_str(), o.seed, e.what(), soak.state().c_str());
    return 1;
  }
  const double wall_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  const double cpu_s = cpu_seconds() - cpu_start;
  const soak::Tally& t = soak.tally();
  const double virtual_s = static_cast<double>(soak.virtual_ms()) / 1000.0;
  std::printf(
      "pondrun_soak: %llu games, %.1f virtual hours in %.1f wall seconds (%.0fx real time, "
      "%.0fx per CPU second); "
      "%llu levels completed (best %d in one game, %llu extra lives), %llu deaths, %llu frogs "
      "home, %llu hops, %llu keys, %llu ticks, %llu games restarted with Space; best score %d; "
      "seed %u; no rule broken\n",
      static_cast<unsigned long long>(t.games_over), virtual_s / 3600.0, wall_s,
      virtual_s / std::max(wall_s, 1e-9), virtual_s / std::max(cpu_s, 1e-9),
      static_cast<unsigned long long>(t.levels),
      t.best_level, static_cast<unsigned long long>(t.bonus_lives),
      static_cast<unsigned long long>(t.deaths), static_cast<unsigned long long>(t.bays),
      static_cast<unsigned long long>(t.hops), static_cast<unsigned long long>(t.keys),
      static_cast<unsigned long long>(t.ticks), static_cast<unsigned long long>(t.space_games),
      t.best_score, o.seed);
  return 0;
}
