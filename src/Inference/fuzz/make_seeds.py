#!/usr/bin/python3
"""Writes one small valid GGUF file and one safetensors file as the fuzzers' starting corpus.

Usage: make_seeds.py GGUF_FOLDER SAFETENSORS_FOLDER
"""

import json
import pathlib
import struct
import sys


def gguf_string(text):
    data = text.encode()
    return struct.pack("<Q", len(data)) + data


def gguf_seed():
    out = struct.pack("<IIQQ", 0x46554747, 3, 2, 3)
    out += gguf_string("general.architecture") + struct.pack("<I", 8) + gguf_string("tiny")
    out += gguf_string("general.alignment") + struct.pack("<II", 4, 32)
    out += gguf_string("tokenizer.tokens") + struct.pack("<IIQ", 9, 8, 2) + gguf_string("a") + gguf_string("b")
    out += gguf_string("w") + struct.pack("<IQQIQ", 2, 4, 2, 0, 0)
    out += gguf_string("q") + struct.pack("<IQIQ", 1, 32, 8, 32)
    out += b"\0" * (-len(out) % 32)
    return out + bytes(range(32)) + bytes(34)


def safetensors_seed():
    header = json.dumps({
        "__metadata__": {"format": "pt"},
        "w": {"dtype": "F32", "shape": [2, 2], "data_offsets": [0, 16]},
        "s": {"dtype": "BF16", "shape": [4], "data_offsets": [16, 24]},
    }).encode()
    return struct.pack("<Q", len(header)) + header + bytes(24)


def main():
    gguf, safetensors = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    gguf.mkdir(parents=True, exist_ok=True)
    safetensors.mkdir(parents=True, exist_ok=True)
    (gguf / "seed.gguf").write_bytes(gguf_seed())
    (safetensors / "seed.safetensors").write_bytes(safetensors_seed())


if __name__ == "__main__":
    main()
