#!/usr/bin/env python3
"""Exact logits and greedy continuations of a Qwen3 tier folder (MLX export layout), in float64 throughout.

Usage: qwen_exact_logits.py FOLDER IDS_FILE OUT_FILE
       qwen_exact_logits.py --greedy COUNT FOLDER IDS_FILE OUT_JSON

IDS_FILE holds the prompt as little-endian int32 token ids. The first form writes the logits of the prompt's
last position to OUT_FILE as little-endian float64. The second writes COUNT greedy tokens after the prompt
(the lowest id among equal logits) to OUT_JSON: "tokens"; per token the gap between its logit and the
runner-up's, "gaps", and the rms of that step's logits, "rms"; and the prompt's last logits, "logits".
Weights are decoded from the stored bytes (4- and 8-bit affine groups, F32, F16 or BF16) into float64, one
matrix at a time; every activation, key and value stays float64, so the result is the model's own up to
float64 rounding: the yardstick for the runtime's precisions.
"""

import json
import os
import sys

os.environ.setdefault("OPENBLAS_NUM_THREADS", "2")

import numpy as np  # noqa: E402


class Shards:
    def __init__(self, folder):
        self.tensors = {}
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".safetensors"):
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                length = int.from_bytes(f.read(8), "little")
                header = json.loads(f.read(length))
            data = np.memmap(path, dtype=np.uint8, mode="r", offset=8 + length)
            for key, info in header.items():
                if key != "__metadata__":
                    begin, end = info["data_offsets"]
                    self.tensors[key] = (info["dtype"], info["shape"], data[begin:end])

    def has(self, name):
        return name in self.tensors

    def dense(self, name, rows=None):
        dtype, shape, raw = self.tensors[name]
        stored = {"F32": "<f4", "F16": "<f2", "BF16": "<u2"}.get(dtype)
        if stored is None:
            raise SystemExit(f"{name}: unexpected dtype {dtype}")
        values = raw.view(stored).reshape(shape)
        values = values if rows is None else values[rows]
        if dtype == "BF16":
            values = (values.astype(np.uint32) << 16).view(np.float32)
        return values.astype(np.float64)


class Model:
    def __init__(self, folder):
        with open(os.path.join(folder, "config.json")) as f:
            self.config = json.load(f)
        self.shards = Shards(folder)

    def matrix(self, path, rows=None):
        """The f64 weights of module `path`, all rows or the given slice of rows."""
        if not self.shards.has(path + ".scales"):
            return self.shards.dense(path + ".weight", rows)
        quant = self.config["quantization"].get(path, self.config["quantization"])
        bits, group = quant["bits"], quant["group_size"]
        words = self.shards.tensors[path + ".weight"][2].view("<u4")
        words = words.reshape(self.shards.tensors[path + ".weight"][1])
        words = words if rows is None else words[rows]
        count, cols = words.shape[0], words.shape[1] * (32 // bits)
        # Code k of a word sits at bits k · bits up: for 8 bits the word's bytes in order, for 4 bits each
        # byte's low nibble, then its high one.
        packed = np.ascontiguousarray(words).view("<u1")
        if bits == 8:
            codes = packed
        elif bits == 4:
            codes = np.empty((count, cols), dtype=np.uint8)
            codes[:, 0::2], codes[:, 1::2] = packed & 15, packed >> 4
        else:
            codes = np.empty((count, cols), dtype=np.uint32)
            for k in range(32 // bits):
                codes[:, k :: 32 // bits] = (words >> np.uint32(k * bits)) & np.uint32((1 << bits) - 1)
        values = codes.reshape(count, cols // group, group).astype(np.float64)
        values *= self.shards.dense(path + ".scales", rows)[:, :, None]
        values += self.shards.dense(path + ".biases", rows)[:, :, None]
        return values.reshape(count, cols)

    def product(self, x, path):
        """x · wᵀ, the weights decoded a slice of rows at a time: a full-size model's matrix in f64 would not
        fit in memory."""
        rows, cols = self.shards.tensors[path + ".weight"][1][0], x.shape[-1]
        step = max(1, (1 << 18) // cols)
        return np.concatenate([x @ self.matrix(path, slice(r, min(rows, r + step))).T for r in range(0, rows, step)],
                              axis=-1)


def rms_norm(x, weight, eps):
    return x / np.sqrt(np.mean(x * x, axis=-1, keepdims=True) + eps) * weight


def rope(x, theta, first):
    """Rotary embedding of x (tokens × heads × d) at positions first, first + 1, …: pairs (i, i + d/2)."""
    tokens, _, d = x.shape
    half = d // 2
    freq = theta ** (-2.0 * np.arange(half, dtype=np.float64) / d)
    angle = np.arange(first, first + tokens, dtype=np.float64)[:, None] * freq[None, :]
    cos, sin = np.cos(angle)[:, None, :], np.sin(angle)[:, None, :]
    a, b = x[..., :half], x[..., half:]
    return np.concatenate([a * cos - b * sin, a * sin + b * cos], axis=-1)


class Decoder:
    """The model over a growing sequence: every layer's keys and values so far are kept, so each token after
    the prompt costs one pass over the weights."""

    def __init__(self, model):
        self.model = model
        c = model.config
        kv, hd = c["num_key_value_heads"], c["head_dim"]
        self.keys = [np.zeros((0, kv, hd)) for _ in range(c["num_hidden_layers"])]
        self.values = [np.zeros((0, kv, hd)) for _ in range(c["num_hidden_layers"])]

    def extend(self, ids):
        """Appends ids to the sequence and returns the logits of its last position."""
        model, c, s = self.model, self.model.config, self.model.shards
        heads, kv, hd, eps = c["num_attention_heads"], c["num_key_value_heads"], c["head_dim"], c["rms_norm_eps"]
        t, first = len(ids), self.keys[0].shape[0]
        x = np.stack([model.matrix("model.embed_tokens", slice(i, i + 1))[0] for i in ids])
        # Position first + i sees every position up to itself.
        mask = np.triu(np.full((t, first + t), -np.inf), first + 1)
        for i in range(c["num_hidden_layers"]):
            p = f"model.layers.{i}"
            h = rms_norm(x, s.dense(p + ".input_layernorm.weight"), eps)
            q = model.product(h, p + ".self_attn.q_proj").reshape(t, heads, hd)
            k = model.product(h, p + ".self_attn.k_proj").reshape(t, kv, hd)
            v = model.product(h, p + ".self_attn.v_proj").reshape(t, kv, hd)
            q = rope(rms_norm(q, s.dense(p + ".self_attn.q_norm.weight"), eps), c["rope_theta"], first)
            k = rope(rms_norm(k, s.dense(p + ".self_attn.k_norm.weight"), eps), c["rope_theta"], first)
            self.keys[i] = np.concatenate([self.keys[i], k])
            self.values[i] = np.concatenate([self.values[i], v])
            k, v = self.keys[i], self.values[i]
            out = np.zeros((t, heads, hd))
            for head in range(heads):
                g = head // (heads // kv)
                scores = (q[:, head, :] @ k[:, g, :].T) * hd**-0.5 + mask
                scores = np.exp(scores - scores.max(axis=-1, keepdims=True))
                out[:, head, :] = (scores / scores.sum(axis=-1, keepdims=True)) @ v[:, g, :]
            x = x + model.product(out.reshape(t, heads * hd), p + ".self_attn.o_proj")
            h = rms_norm(x, s.dense(p + ".post_attention_layernorm.weight"), eps)
            gate = model.product(h, p + ".mlp.gate_proj")
            up = model.product(h, p + ".mlp.up_proj")
            x = x + model.product(gate / (1 + np.exp(-gate)) * up, p + ".mlp.down_proj")
        last = rms_norm(x[-1:], s.dense("model.norm.weight"), eps)
        head = "model.embed_tokens" if c["tie_word_embeddings"] else "lm_head"
        vocab, step = c["vocab_size"], 8192
        rows = [last @ model.matrix(head, slice(r, min(vocab, r + step))).T for r in range(0, vocab, step)]
        return np.concatenate(rows, axis=-1)[0]


def last_logits(model, ids):
    return Decoder(model).extend(ids)


def greedy(model, ids, count):
    """count greedy tokens after ids, with each step's top-two gap and logit rms, and the prompt's logits."""
    decoder = Decoder(model)
    logits = decoder.extend(ids)
    result = {"tokens": [], "gaps": [], "rms": [], "logits": logits.tolist()}
    for n in range(count):
        token = int(np.argmax(logits))
        runner_up = np.max(np.delete(logits, token))
        result["tokens"].append(token)
        result["gaps"].append(float(logits[token] - runner_up))
        result["rms"].append(float(np.sqrt(np.mean(logits * logits))))
        if n + 1 < count:
            logits = decoder.extend([token])
    return result


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "--greedy":
        ids = np.fromfile(sys.argv[4], dtype="<i4").tolist()
        with open(sys.argv[5], "w") as f:
            json.dump(greedy(Model(sys.argv[3]), ids, int(sys.argv[2])), f)
    elif len(sys.argv) == 4:
        ids = np.fromfile(sys.argv[2], dtype="<i4").tolist()
        last_logits(Model(sys.argv[1]), ids).astype("<f8").tofile(sys.argv[3])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
