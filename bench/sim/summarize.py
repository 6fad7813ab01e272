#!/usr/bin/env python3
"""Median of each bench_sim case over its repetitions, baseline and optimised
side by side, with the speed-up. Reads the JSON that
  bench_sim --benchmark_repetitions=3 --benchmark_format=json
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
    runs[(case, impl)].append(b)

def median(case, impl, field):
    values = [r[field] for r in runs.get((case, impl), []) if field in r]
    return statistics.median(values) if values else float("nan")

cases = sorted({case for case, _ in runs}, key=lambda c: [int(p.split(":")[1]) for p in c.split("/")[:3]])
print("| slots | attractors | sorted | baseline ms/call | optimised ms/call | baseline ns/step | optimised ns/step | speed-up | bytes/slot base / opt |")
print("|---:|:-:|:-:|---:|---:|---:|---:|---:|---:|")
for case in cases:
    slots, attractors, sorted_ = (p.split(":")[1] for p in case.split("/")[:3])
    base_ms = median(case, "BM_Baseline", "real_time")
    opt_ms = median(case, "BM_Optimised", "real_time")
    base_ns = median(case, "BM_Baseline", "ns_per_step") * 1e9
    opt_ns = median(case, "BM_Optimised", "ns_per_step") * 1e9
    base_bytes = median(case, "BM_Baseline", "bytes_per_slot")
    opt_bytes = median(case, "BM_Optimised", "bytes_per_slot")
    print(f"| {int(slots):,} | {'on' if attractors == '1' else 'off'} | {'yes' if sorted_ == '1' else 'no'} "
          f"| {base_ms:.2f} | {opt_ms:.2f} | {base_ns:.1f} | {opt_ns:.1f} | {base_ms / opt_ms:.2f}x "
          f"| {base_bytes:.0f} / {opt_bytes:.0f} |")
