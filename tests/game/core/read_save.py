"""Reads a save file with the standard BSON reader (python3-bson) and prints
its elements in file order, one "path=value" per line."""
import sys

import bson


def walk(prefix, doc):
    for key, value in doc.items():
        path = f"{prefix}{key}"
        if isinstance(value, dict):
            print(f"{path}={{}}")
            walk(path + "/", value)
        else:
            print(f"{path}={type(value).__name__}:{value}")


with open(sys.argv[1], "rb") as f:
    data = f.read()
walk("", bson.decode(data))
