// What the direct way's look-up of the granted ports adds to a read: a
// capture-sized loop of reads of an instant in-memory register, with and
// without the gate in front. A real port read (an in instruction on the ISA
// bus) takes about a microsecond, so the difference per read is to be set
// against that, not against the in-memory read.
//   build/default/bench/bench_port_gate --benchmark_repetitions=10
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "port/backends/PortGate.h"
#include "port/permission/DirectPorts.h"

namespace korvalinx {
namespace {

constexpr int kReads = 1 << 20;

std::array<volatile std::uint8_t, 65536> registers{};

std::uint8_t InMemory(std::uint16_t port) {
  return registers[port];
}

void BM_UngatedRead(benchmark::State& state) {
  std::vector<std::uint8_t> samples(kReads);
  std::uint16_t port = 0x378;
  benchmark::DoNotOptimize(port);
  for (auto _ : state) {
    for (int i = 0; i < kReads; ++i) samples[i] = InMemory(port);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_UngatedRead)->Unit(benchmark::kMicrosecond);

void BM_GatedRead(benchmark::State& state) {
  static PortGate gate;
  // The registers of the PC's standard ports, as on a machine without others.
  gate.allow(ParallelPortRegisters({}, {}));
  std::vector<std::uint8_t> samples(kReads);
  std::uint16_t port = 0x378;
  benchmark::DoNotOptimize(port);
  for (auto _ : state) {
    for (int i = 0; i < kReads; ++i) samples[i] = gate.read(port, InMemory);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(BM_GatedRead)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvalinx

BENCHMARK_MAIN();
