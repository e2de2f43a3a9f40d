#!/usr/bin/env python3
"""Every test binary the build makes (BUILD/test-binaries.txt, written by
tests/tests.cmake) is run by at least one ctest entry, as its command or an
argument of it. Prints each one that is not as `file: ...` and exits 1.
Usage: check-tests-registered.py BUILD_DIR"""
import json
import os
import subprocess
import sys

build = sys.argv[1]
with open(os.path.join(build, "test-binaries.txt")) as f:
    binaries = [line.strip() for line in f if line.strip()]
out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True).stdout
used = set()
for test in json.loads(out)["tests"]:
    for word in test.get("command") or []:
        used.add(os.path.realpath(word))
missing = [b for b in binaries if os.path.realpath(b) not in used]
for b in missing:
    print(f"{b}: a test binary that no ctest entry runs (register it in tests/tests.cmake or CMakeLists.txt)")
print(f"check-tests-registered: {len(binaries)} test binaries, {len(missing)} not registered")
sys.exit(1 if missing else 0)
