#!/usr/bin/python3
"""Writes one small valid file for each fuzzer as its starting corpus: a GGUF file, a safetensors file, a
tokenizer.json and a config.json.

Usage: make_seeds.py GGUF_FOLDER SAFETENSORS_FOLDER TOKENIZER_FOLDER CONFIG_FOLDER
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


def tokenizer_seed():
    # Byte-level BPE: every byte's character of the printable alphabet, and "h e", "he l" merged.
    printable = [*range(ord("!"), ord("~") + 1), *range(0xA1, 0xAD), *range(0xAE, 0x100)]
    others = [256 + i for i in range(256 - len(printable))]
    vocab = {chr(c): i for i, c in enumerate(printable + others)}
    vocab.update({"he": len(vocab), "hel": len(vocab) + 1})
    return json.dumps({
        "normalizer": {"type": "NFC"},
        "pre_tokenizer": {"type": "Sequence", "pretokenizers": [
            {"type": "Split", "pattern": {"Regex": "\\s+|\\p{L}+|\\p{N}|[^\\s\\p{L}\\p{N}]+"},
             "behavior": "Isolated", "invert": False},
            {"type": "ByteLevel", "add_prefix_space": False, "use_regex": False}]},
        "model": {"type": "BPE", "vocab": vocab, "merges": ["h e", "he l"]},
        "added_tokens": [{"id": len(vocab), "content": "<|im_end|>", "special": True}],
        "decoder": {"type": "ByteLevel"},
    }).encode()


def config_seed():
    return json.dumps({
        "model_type": "qwen3", "hidden_size": 64, "intermediate_size": 128, "num_hidden_layers": 2,
        "num_attention_heads": 4, "num_key_value_heads": 2, "head_dim": 16, "vocab_size": 320,
        "rms_norm_eps": 1e-6, "rope_theta": 1000000.0, "tie_word_embeddings": True, "eos_token_id": [1, 2],
        "quantization": {"bits": 4, "group_size": 32, "model.layers.0.mlp.down_proj": False,
                         "model.layers.1.mlp.up_proj": {"bits": 8, "group_size": 64}},
    }).encode()


def main():
    seeds = {
        "seed.gguf": gguf_seed(),
        "seed.safetensors": safetensors_seed(),
        "tokenizer.json": tokenizer_seed(),
        "config.json": config_seed(),
    }
    for folder, (name, data) in zip(sys.argv[1:5], seeds.items()):
        path = pathlib.Path(folder)
        path.mkdir(parents=True, exist_ok=True)
        (path / name).write_bytes(data)


if __name__ == "__main__":
    main()
