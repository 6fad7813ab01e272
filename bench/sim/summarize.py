#!/usr/bin/env python3
"""Medians over the repetitions of a bench_sim run, baseline and optimised
side by side. Reads the JSON that
  bench_sim --benchmark_repetitions=3 --benchmark_out=FILE --benchmark_out_format=json
writes (a file name, or standard input)."""
import json
import statistics
import sys
from collections import defaultdict

data = json.load(open(sys.argv[1]) if len(sys.argv) > 1 else sys.stdin)
runs = defaultdict(list)
for b in data["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    impl, case = b["run_name"].split("/", 1)
    case = "/".join(p for p in case.split("/") if p.split(":")[0] in ("slots", "attractors", "sorted"))
    runs[(case, impl)].append(b)


def median(case, impl, field, scale=1.0):
    values = [r[field] * scale for r in runs.get((case, impl), []) if field in r]
    return statistics.median(values) if values else float("nan")


def label(case):
    slots, attractors, sorted_ = (p.split(":")[1] for p in case.split("/"))
    return f"| {int(slots):,} | {'on' if attractors == '1' else 'off'} | {'yes' if sorted_ == '1' else 'no'} "


cases = sorted({case for case, _ in runs}, key=lambda c: [int(p.split(":")[1]) for p in c.split("/")])
print("Separate runs (wall clock per call, process CPU time per call, time per particle-step):\n")
print("| slots | attractors | sorted | baseline ms | optimised ms | speed-up | baseline CPU ms | optimised CPU ms"
      " | CPU speed-up | baseline ns/step | optimised ns/step | bytes/slot base / opt |")
print("|---:|:-:|:-:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
for case in cases:
    b_ms, o_ms = median(case, "BM_Baseline", "real_time"), median(case, "BM_Optimised", "real_time")
    b_cpu, o_cpu = median(case, "BM_Baseline", "cpu_time"), median(case, "BM_Optimised", "cpu_time")
    b_ns, o_ns = median(case, "BM_Baseline", "ns_per_step", 1e9), median(case, "BM_Optimised", "ns_per_step", 1e9)
    b_bytes, o_bytes = median(case, "BM_Baseline", "bytes_per_slot"), median(case, "BM_Optimised", "bytes_per_slot")
    print(label(case) + f"| {b_ms:.2f} | {o_ms:.2f} | {b_ms / o_ms:.2f}x | {b_cpu:.2f} | {o_cpu:.2f} | {b_cpu / o_cpu:.2f}x "
          f"| {b_ns:.1f} | {o_ns:.1f} | {b_bytes:.0f} / {o_bytes:.0f} |")

print("\nAlternating calls in one benchmark (wall clock per call):\n")
print("| slots | attractors | sorted | baseline ms | optimised ms | speed-up |")
print("|---:|:-:|:-:|---:|---:|---:|")
for case in cases:
    if (case, "BM_SideBySide") not in runs:
        continue
    b_ms, o_ms = median(case, "BM_SideBySide", "baseline_ms"), median(case, "BM_SideBySide", "optimised_ms")
    print(label(case) + f"| {b_ms:.2f} | {o_ms:.2f} | {median(case, 'BM_SideBySide', 'speedup'):.2f}x |")
