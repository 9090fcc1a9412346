#!/usr/bin/env python3
"""Writes tiny random-weight Qwen3 models in the MLX export layout and their numpy reference outputs.

Usage: make_tiny_qwen.py OUTPUT_FOLDER            every test fixture but the exact ones, one folder each
       make_tiny_qwen.py --exact OUTPUT_FOLDER    the exact fixtures
       make_tiny_qwen.py --shape SHAPE FOLDER     a full-size random model for the benchmarks

Each fixture folder holds config.json, generation_config.json, one or more .safetensors files, tokenizer.json
and tokenizer_config.json, plus reference.json: a prompt, the logits of every prompt position computed by the
numpy forward pass below (activations in f32, keys and values rounded to f16, as the runtime does), and the
greedy continuation, whose top-two logit gaps are all wide enough to be stable under rounding; and the same
with the activations rounded to int8 blocks before every 4-bit product, as the runtime's int8 precision does
("int8_logits", "int8_greedy"). Seeds are tried until a model also keeps every int8-rounded activation well
away from a rounding midpoint, so that the runtime's other f32 summation order cannot round a code apart.
The exact fixtures (4-bit, 8-bit and BF16) hold exact_greedy.json instead of reference.json: 30 greedy tokens
of tests/qwen_exact_logits.py's float64 forward pass over the written files, whose top-two gaps all stay far
above the runtime's rounding, each step's gap and logit rms, and the prompt's last logits.

--shape takes 1.7b or 4b for 4-bit weights in groups of 64 with BF16 scales, and 1.7b-8bit or 1.7b-bf16 for
the same model with 8-bit weights or all of it in BF16.
"""

import json
import os
import struct
import sys

# The arrays are tiny: one thread each keeps numpy from crowding the cores a test run shares.
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")

import numpy as np  # noqa: E402

ADDED_TOKENS = ["<|endoftext|>", "<|im_start|>", "<|im_end|>", "<think>", "</think>"]
SPLIT_PATTERN = (
    "(?i:'s|'t|'re|'ve|'m|'ll|'d)|[^\\r\\n\\p{L}\\p{N}]?\\p{L}+|\\p{N}| ?[^\\s\\p{L}\\p{N}]+[\\r\\n]*"
    "|\\s*[\\r\\n]+|\\s+(?!\\S)|\\s+"
)


# ---- number formats -------------------------------------------------------------------------------------------


def bf16_bits(values):
    """Round f32 to bf16 (nearest even) and return the 16-bit patterns."""
    bits = np.asarray(values, dtype=np.float32).view(np.uint32).astype(np.uint64)
    rounded = (bits + 0x7FFF + ((bits >> 16) & 1)) >> 16
    return rounded.astype(np.uint16)


def bf16_values(bits):
    return (bits.astype(np.uint32) << 16).view(np.float32)


def int8_blocks(x):
    """x as the runtime rounds it for a 4-bit product: blocks of 32 values along the last axis, each with the f32
    scale d = max|x| / 127 and codes rint(x · (1 / d)), ties to even; a block whose d is below the smallest
    normal float counts as zero. Also returns how close, in codes, any value came to a rounding midpoint."""
    blocks = np.asarray(x, dtype=np.float32).reshape(*np.shape(x)[:-1], -1, 32)
    scale = (np.abs(blocks).max(axis=-1, keepdims=True) / np.float32(127)).astype(np.float32)
    usable = scale >= np.finfo(np.float32).tiny
    inverse = (np.float32(1) / np.where(usable, scale, np.float32(1))).astype(np.float32)
    scaled = (blocks * inverse).astype(np.float32)
    codes = np.where(usable, np.rint(scaled), np.float32(0))
    margin = np.abs(np.abs(scaled - np.floor(scaled)) - np.float32(0.5))
    closest = float(np.where(usable, margin, np.float32(0.5)).min())
    return (codes * scale).astype(np.float32).reshape(np.shape(x)), closest


# ---- safetensors ----------------------------------------------------------------------------------------------


class Stored:
    """One tensor as written: its dtype name, shape and bytes."""

    def __init__(self, dtype, shape, data):
        self.dtype, self.shape, self.data = dtype, list(shape), data


def write_safetensors(path, tensors):
    header, offset, blobs = {}, 0, []
    for name in sorted(tensors):
        t = tensors[name]
        header[name] = {"dtype": t.dtype, "shape": t.shape, "data_offsets": [offset, offset + len(t.data)]}
        offset += len(t.data)
        blobs.append(t.data)
    header["__metadata__"] = {"format": "mlx"}
    text = json.dumps(header).encode()
    text += b" " * ((8 - len(text) % 8) % 8)
    with open(path, "wb") as f:
        f.write(struct.pack("<Q", len(text)))
        f.write(text)
        for blob in blobs:
            f.write(blob)


# ---- weights --------------------------------------------------------------------------------------------------


class Weights:
    """Random weights of one model: what is stored, and the f32 values the reference computes with."""

    def __init__(self, rng, fixture, keep_values):
        self.rng, self.fixture, self.keep_values = rng, fixture, keep_values
        self.stored, self.values = {}, {}
        self.int8_products = set()
        # Whether product() rounds the activations of 4-bit products to int8 blocks.
        self.rounding = False
        # The closest any rounded activation came to an int8 rounding midpoint, in codes.
        self.closest_midpoint = 0.5

    def quant_for(self, path):
        override = self.fixture["overrides"].get(path)
        if override is False:
            return None
        if override is not None:
            return override
        return self.fixture.get("quant")

    def linear(self, path, rows, cols, std):
        fixture = self.quant_for(path)
        if fixture is None and not self.keep_values:
            # A full-size model: f32 draws a slice of rows at a time keep the memory near the file's size.
            step = max(1, (1 << 24) // cols)
            bits = [bf16_bits(self.rng.standard_normal((min(step, rows - r), cols), dtype=np.float32) * std)
                    for r in range(0, rows, step)]
            data = b"".join(b.astype("<u2").tobytes() for b in bits)
            self.stored[path + ".weight"] = Stored("BF16", [rows, cols], data)
            return
        if fixture is None:
            w = self.rng.normal(0, std, size=(rows, cols)).astype(np.float32)
            self.dense(path + ".weight", w, self.fixture["dense_type"])
            return
        bits, group = fixture["bits"], fixture["group_size"]
        if bits == 4:
            self.int8_products.add(path)
        levels = (1 << bits) - 1
        groups = cols // group
        spread = np.float32(std * 3.4 / levels)
        scales = self.rng.uniform(0.6, 1.4, size=(rows, groups)).astype(np.float32) * spread
        biases = -scales * np.float32(levels / 2) + self.rng.normal(0, std * 0.1, size=(rows, groups))
        scales, biases = self.scale_values(path + ".scales", scales), self.scale_values(path + ".biases", biases)
        per_word = 32 // bits
        if not self.keep_values:
            words = self.rng.integers(0, 1 << 32, size=(rows, cols // per_word), dtype=np.uint32)
            self.stored[path + ".weight"] = Stored("U32", words.shape, words.astype("<u4").tobytes())
            return
        q = self.rng.integers(0, levels + 1, size=(rows, cols), dtype=np.uint64)
        words = np.zeros((rows, cols // per_word), dtype=np.uint64)
        for k in range(per_word):
            words |= q[:, k::per_word] << np.uint64(k * bits)
        self.stored[path + ".weight"] = Stored("U32", words.shape, words.astype("<u4").tobytes())
        expanded = lambda a: np.repeat(a, group, axis=1)
        self.values[path] = (expanded(scales) * q.astype(np.float32) + expanded(biases)).astype(np.float32)

    def scale_values(self, name, values):
        if self.fixture["scale_type"] == "F16":
            half = np.asarray(values, dtype=np.float16)
            self.stored[name] = Stored("F16", half.shape, half.astype("<f2").tobytes())
            return half.astype(np.float32)
        bits = bf16_bits(values)
        self.stored[name] = Stored("BF16", bits.shape, bits.astype("<u2").tobytes())
        return bf16_values(bits)

    def dense(self, name, values, dtype):
        if dtype == "F16":
            half = np.asarray(values, dtype=np.float16)
            self.stored[name] = Stored("F16", half.shape, half.astype("<f2").tobytes())
            stored = half.astype(np.float32)
        else:
            bits = bf16_bits(values)
            self.stored[name] = Stored("BF16", bits.shape, bits.astype("<u2").tobytes())
            stored = bf16_values(bits)
        if self.keep_values:
            self.values[name[: -len(".weight")]] = stored

    def norm(self, path, size):
        self.dense(path + ".weight", 1 + self.rng.normal(0, 0.1, size=size), self.fixture["dense_type"])

    def product(self, x, path):
        """x @ w.T for the weights at `path`, on int8-rounded activations where the runtime's int8 precision
        rounds them, if `rounding` is set."""
        rows = x
        if self.rounding and path in self.int8_products:
            rows, closest = int8_blocks(x)
            self.closest_midpoint = min(self.closest_midpoint, closest)
        return (rows @ self.values[path].T).astype(np.float32)


def make_weights(rng, fixture, keep_values):
    c = fixture["config"]
    h, inter, hd = c["hidden_size"], c["intermediate_size"], c["head_dim"]
    heads, kv = c["num_attention_heads"], c["num_key_value_heads"]
    w = Weights(rng, fixture, keep_values)
    w.linear("model.embed_tokens", c["vocab_size"], h, fixture.get("embed_std", 1.0))
    for i in range(c["num_hidden_layers"]):
        p = f"model.layers.{i}"
        w.norm(p + ".input_layernorm", h)
        w.norm(p + ".post_attention_layernorm", h)
        w.norm(p + ".self_attn.q_norm", hd)
        w.norm(p + ".self_attn.k_norm", hd)
        w.linear(p + ".self_attn.q_proj", heads * hd, h, h**-0.5)
        w.linear(p + ".self_attn.k_proj", kv * hd, h, h**-0.5)
        w.linear(p + ".self_attn.v_proj", kv * hd, h, h**-0.5)
        w.linear(p + ".self_attn.o_proj", h, heads * hd, 4 * (heads * hd) ** -0.5)
        w.linear(p + ".mlp.gate_proj", inter, h, h**-0.5)
        w.linear(p + ".mlp.up_proj", inter, h, h**-0.5)
        w.linear(p + ".mlp.down_proj", h, inter, 4 * inter**-0.5)
    w.norm("model.norm", h)
    if not c["tie_word_embeddings"]:
        w.linear("lm_head", c["vocab_size"], h, h**-0.5 * fixture.get("head_gain", 1.0))
    return w


# ---- reference forward pass -----------------------------------------------------------------------------------


def rms_norm(x, weight, eps):
    x = x.astype(np.float32)
    return (x / np.sqrt(np.mean(x * x, axis=-1, keepdims=True) + np.float32(eps)) * weight).astype(np.float32)


def rope(x, theta):
    # x: tokens × heads × d; pairs (i, i + d/2).
    tokens, _, d = x.shape
    half = d // 2
    freq = theta ** (-2.0 * np.arange(half, dtype=np.float64) / d)
    angle = np.arange(tokens, dtype=np.float64)[:, None] * freq[None, :]
    cos, sin = np.cos(angle).astype(np.float32)[:, None, :], np.sin(angle).astype(np.float32)[:, None, :]
    a, b = x[..., :half], x[..., half:]
    return np.concatenate([a * cos - b * sin, a * sin + b * cos], axis=-1).astype(np.float32)


def forward(weights, config, ids):
    c, v, product = config, weights.values, weights.product
    heads, kv, hd, eps = c["num_attention_heads"], c["num_key_value_heads"], c["head_dim"], c["rms_norm_eps"]
    t = len(ids)
    x = v["model.embed_tokens"][ids].astype(np.float32)
    mask = np.triu(np.full((t, t), -np.inf, dtype=np.float32), 1)
    for i in range(c["num_hidden_layers"]):
        p = f"model.layers.{i}"
        h = rms_norm(x, v[p + ".input_layernorm"], eps)
        q = product(h, p + ".self_attn.q_proj").reshape(t, heads, hd)
        k = product(h, p + ".self_attn.k_proj").reshape(t, kv, hd)
        val = product(h, p + ".self_attn.v_proj").reshape(t, kv, hd)
        q = rope(rms_norm(q, v[p + ".self_attn.q_norm"], eps), c["rope_theta"])
        k = rope(rms_norm(k, v[p + ".self_attn.k_norm"], eps), c["rope_theta"])
        k = k.astype(np.float16).astype(np.float32)
        val = val.astype(np.float16).astype(np.float32)
        out = np.zeros((t, heads, hd), dtype=np.float32)
        for head in range(heads):
            g = head // (heads // kv)
            scores = (q[:, head, :] @ k[:, g, :].T) * np.float32(hd**-0.5) + mask
            scores = np.exp(scores - scores.max(axis=-1, keepdims=True))
            out[:, head, :] = (scores / scores.sum(axis=-1, keepdims=True)) @ val[:, g, :]
        x = x + product(out.reshape(t, heads * hd), p + ".self_attn.o_proj")
        h = rms_norm(x, v[p + ".post_attention_layernorm"], eps)
        gate = product(h, p + ".mlp.gate_proj")
        up = product(h, p + ".mlp.up_proj")
        x = x + product((gate / (1 + np.exp(-gate))) * up, p + ".mlp.down_proj")
    x = rms_norm(x, v["model.norm"], eps)
    return product(x, "model.embed_tokens" if c["tie_word_embeddings"] else "lm_head")


def greedy(weights, config, prompt, count):
    ids, gaps = list(prompt), []
    for _ in range(count):
        logits = forward(weights, config, ids)[-1]
        top = np.sort(logits)[-2:]
        gaps.append(float((top[1] - top[0]) / np.abs(logits).max()))
        ids.append(int(np.argmax(logits)))
    return ids[len(prompt) :], min(gaps)


# ---- tokenizer ------------------------------------------------------------------------------------------------


def byte_map():
    printable = list(range(ord("!"), ord("~") + 1)) + list(range(0xA1, 0xAC + 1)) + list(range(0xAE, 0xFF + 1))
    chars, extra = {}, 0
    for b in range(256):
        if b in printable:
            chars[b] = chr(b)
        else:
            chars[b] = chr(256 + extra)
            extra += 1
    return chars


def tokenizer_files(vocab_size, merges_as_pairs):
    chars = byte_map()
    vocab = {chars[b]: b for b in range(256)}
    merges = []
    for word in ["Ġt", "he", "Ġthe", "in", "Ġa", "er", "on", "Ġs", "ed", "Ġw", "at", "en", "Ċ", "ĊĊ", "ys", "yst", "em"]:
        if word in vocab:
            continue
        for split in range(1, len(word)):
            left, right = word[:split], word[split:]
            if left in vocab and right in vocab:
                merges.append([left, right])
                vocab[word] = len(vocab)
                break
    first_added = vocab_size - len(ADDED_TOKENS) - 3
    added = [
        {"id": first_added + i, "content": text, "single_word": False, "lstrip": False, "rstrip": False,
         "normalized": False, "special": not text.endswith("think>")}
        for i, text in enumerate(ADDED_TOKENS)
    ]
    tokenizer = {
        "version": "1.0",
        "truncation": None,
        "padding": None,
        "added_tokens": added,
        "normalizer": {"type": "NFC"},
        "pre_tokenizer": {
            "type": "Sequence",
            "pretokenizers": [
                {"type": "Split", "pattern": {"Regex": SPLIT_PATTERN}, "behavior": "Isolated", "invert": False},
                {"type": "ByteLevel", "add_prefix_space": False, "trim_offsets": False, "use_regex": False},
            ],
        },
        "post_processor": {"type": "ByteLevel", "add_prefix_space": False, "trim_offsets": False, "use_regex": False},
        "decoder": {"type": "ByteLevel", "add_prefix_space": False, "trim_offsets": False, "use_regex": False},
        "model": {
            "type": "BPE", "dropout": None, "unk_token": None, "continuing_subword_prefix": "",
            "end_of_word_suffix": "", "fuse_unk": False, "byte_fallback": False, "ignore_merges": False,
            "vocab": vocab,
            "merges": merges if merges_as_pairs else [" ".join(m) for m in merges],
        },
    }
    config = {"add_bos_token": False, "bos_token": None, "eos_token": "<|im_end|>", "pad_token": "<|endoftext|>",
              "tokenizer_class": "Qwen2Tokenizer", "unk_token": None}
    return tokenizer, config, {t["content"]: t["id"] for t in added}


# ---- fixtures -------------------------------------------------------------------------------------------------


def base_config(**changes):
    config = {
        "model_type": "qwen3", "architectures": ["Qwen3ForCausalLM"], "hidden_size": 64,
        "intermediate_size": 128, "num_hidden_layers": 2, "num_attention_heads": 4, "num_key_value_heads": 2,
        "head_dim": 16, "vocab_size": 320, "rms_norm_eps": 1e-6, "rope_theta": 1000000.0,
        "max_position_embeddings": 4096, "tie_word_embeddings": True, "attention_bias": False,
        "rope_scaling": None, "hidden_act": "silu", "torch_dtype": "bfloat16",
    }
    config.update(changes)
    return config


# The exact fixtures: the language model's layer structure (grouped queries, q/k norms, gated MLP) at small
# widths.
EXACT_SHAPE = dict(hidden_size=128, intermediate_size=384, num_hidden_layers=3, head_dim=32)

FIXTURES = {
    "tied4": dict(config=base_config(), quant={"group_size": 64, "bits": 4}, scale_type="BF16"),
    "untied_f16": dict(config=base_config(tie_word_embeddings=False), quant={"group_size": 32, "bits": 4},
                       scale_type="F16", dense_type="F16", head_gain=4.0),
    "mixed8": dict(config=base_config(hidden_size=128, intermediate_size=256, head_dim=32),
                   quant={"group_size": 128, "bits": 8}, scale_type="BF16",
                   overrides={"model.layers.0.mlp.down_proj": False,
                              "model.layers.1.self_attn.q_proj": {"group_size": 32, "bits": 4}}),
    "sharded": dict(config=base_config(num_hidden_layers=3), quant={"group_size": 64, "bits": 4},
                    scale_type="BF16", shards=2),
    "narrow": dict(config=base_config(head_dim=32), quant={"group_size": 64, "bits": 4}, scale_type="BF16"),
    "exact4": dict(config=base_config(**EXACT_SHAPE), quant={"group_size": 64, "bits": 4}, scale_type="BF16",
                   exact=True),
    "exact8": dict(config=base_config(**EXACT_SHAPE), quant={"group_size": 64, "bits": 8}, scale_type="BF16",
                   exact=True),
    "exact_bf16": dict(config=base_config(**EXACT_SHAPE, tie_word_embeddings=False), exact=True),
}

PROMPT = [104, 101, 108, 108, 111, 32, 119, 111, 114, 108, 100, 33]


def write_model(folder, fixture, seed, reference=True):
    fixture = dict(fixture)
    fixture.setdefault("overrides", {})
    fixture.setdefault("dense_type", "BF16")
    fixture.setdefault("embed_std", 0.1)
    config = dict(fixture["config"])
    if fixture.get("quant"):
        quantization = dict(fixture["quant"])
        quantization.update(fixture["overrides"])
        config["quantization"] = quantization
        config["quantization_config"] = quantization
    rng = np.random.default_rng(seed)
    weights = make_weights(rng, fixture, reference)
    if reference:
        # A continuation that only repeats a token would hide a cache that is never read back; an activation
        # next to an int8 rounding midpoint may round one code apart in the runtime, whose f32 sums run in
        # another order. Such a model is refused before anything is written.
        logits = forward(weights, config, PROMPT)
        tokens, gap = greedy(weights, config, PROMPT, 6)
        if len(set(tokens)) < 3:
            return 0
        weights.rounding = True
        int8_logits = forward(weights, config, PROMPT)
        if weights.closest_midpoint <= MIDPOINT_MARGIN:
            return 0
        int8_tokens, int8_gap = greedy(weights, config, PROMPT, 6)
        if weights.closest_midpoint <= MIDPOINT_MARGIN or len(set(int8_tokens)) < 3:
            return 0
        gap = min(gap, int8_gap)
    os.makedirs(folder, exist_ok=True)
    names = sorted(weights.stored)
    shards = fixture.get("shards", 1)
    if shards == 1:
        write_safetensors(os.path.join(folder, "model.safetensors"), weights.stored)
    else:
        index = {}
        for s in range(shards):
            file = f"model-{s + 1:05d}-of-{shards:05d}.safetensors"
            part = {n: weights.stored[n] for n in names[s::shards]}
            write_safetensors(os.path.join(folder, file), part)
            index.update({n: file for n in part})
        with open(os.path.join(folder, "model.safetensors.index.json"), "w") as f:
            json.dump({"metadata": {}, "weight_map": index}, f)
    tokenizer, tokenizer_config, added = tokenizer_files(config["vocab_size"], seed % 2 == 0)
    config["eos_token_id"] = added["<|im_end|>"]
    config["bos_token_id"] = added["<|endoftext|>"]
    with open(os.path.join(folder, "config.json"), "w") as f:
        json.dump(config, f, indent=1)
    with open(os.path.join(folder, "generation_config.json"), "w") as f:
        json.dump({"eos_token_id": [added["<|endoftext|>"], added["<|im_end|>"]]}, f)
    with open(os.path.join(folder, "tokenizer.json"), "w") as f:
        json.dump(tokenizer, f, ensure_ascii=False)
    with open(os.path.join(folder, "tokenizer_config.json"), "w") as f:
        json.dump(tokenizer_config, f)
    if not reference:
        return None
    with open(os.path.join(folder, "reference.json"), "w") as f:
        json.dump({"prompt": PROMPT, "logits": logits.tolist(), "greedy": tokens,
                   "int8_logits": int8_logits.tolist(), "int8_greedy": int8_tokens}, f)
    return gap


# In codes: well beyond the f32 rounding of an activation of up to 127 codes.
MIDPOINT_MARGIN = 1e-4


# Greedy tokens of the exact fixtures, and the smallest top-two gap, over the logits' rms, that each of them
# keeps: some thirty times the runtime's rms logit error on these models, so that no rounding of the
# runtime's can flip a token.
EXACT_TOKENS = 30
EXACT_GAP = 0.02


def write_exact_greedy(folder):
    """Writes exact_greedy.json if the float64 continuation of PROMPT keeps wide gaps and does not just repeat
    a few tokens; returns whether it did."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import qwen_exact_logits

    result = qwen_exact_logits.greedy(qwen_exact_logits.Model(folder), PROMPT, EXACT_TOKENS)
    if min(g / r for g, r in zip(result["gaps"], result["rms"])) <= EXACT_GAP or len(set(result["tokens"])) < 8:
        return False
    with open(os.path.join(folder, "exact_greedy.json"), "w") as f:
        json.dump(dict(result, prompt=PROMPT), f)
    return True


def write_fixtures(root, exact):
    for name, fixture in FIXTURES.items():
        if bool(fixture.get("exact")) != exact:
            continue
        folder = os.path.join(root, name)
        for seed in range(1, 400):
            if fixture.get("exact"):
                # Judged by the float64 pass alone: the runtime's own rounding has no reference here.
                write_model(folder, fixture, seed, reference=False)
                if write_exact_greedy(folder):
                    break
            elif write_model(folder, fixture, seed) > 0.02:
                break
        else:
            raise SystemExit(f"no seed gives {name} the clear decisions its tests need")


SHAPES = {
    "1.7b": dict(hidden_size=2048, intermediate_size=6144, num_hidden_layers=28, num_attention_heads=16,
                 num_key_value_heads=8, head_dim=128, vocab_size=151936),
    "4b": dict(hidden_size=2560, intermediate_size=9728, num_hidden_layers=36, num_attention_heads=32,
               num_key_value_heads=8, head_dim=128, vocab_size=151936),
}


# How --shape stores the weights: 4-bit or 8-bit affine groups, or BF16.
STORAGES = {"": {"group_size": 64, "bits": 4}, "8bit": {"group_size": 64, "bits": 8}, "bf16": None}


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--shape":
        shape, _, storage = sys.argv[2].partition("-")
        fixture = dict(config=base_config(**SHAPES[shape], max_position_embeddings=40960),
                       quant=STORAGES[storage], scale_type="BF16", embed_std=0.02)
        write_model(sys.argv[3], fixture, 7, reference=False)
    elif len(sys.argv) == 3 and sys.argv[1] == "--exact":
        write_fixtures(sys.argv[2], True)
    elif len(sys.argv) == 2:
        write_fixtures(sys.argv[1], False)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
