#!/usr/bin/python3
"""Builds a tiny Parakeet-shaped model archive with random weights, converts it with convert-parakeet-gguf and
writes numpy's float64 reference of the whole road from samples to text.

Usage: make_parakeet_reference.py SOURCE_DIR OUTPUT_FOLDER

Writes into OUTPUT_FOLDER:
  tiny.nemo, tiny.gguf        the archive (tar of model_config.yaml, a zip-format checkpoint, a SentencePiece
                              model) and the converter's output
  parakeet.bin                reference arrays in make_reference.py's format: for each take of TAKES its samples,
                              features, encoder output, first joint logits, tokens and text; the short take's
                              encoder output with F32 linear weights
  short-samples.f32, short-text.txt
                              the short take as raw little-endian floats and its text, for the worker's tests
  wrong-architecture.gguf, missing-tensor.gguf, wrong-shape.gguf, wrong-type.gguf, truncated.gguf
                              damaged files the worker must refuse
  f32-linears.gguf            the tiny model with every weight F32
  stuck-token.gguf, stuck-blank.gguf
                              the tiny model with a joint that always picks token 7 (or blank) of duration 0
  hostile.nemo                an archive whose checkpoint asks to run a command (touching OUTPUT_FOLDER/ran)
  overreaching.nemo           an archive with a tensor whose shape reaches past its storage
  no-weights.nemo, no-encoder.nemo, not-a-tar.nemo
                              an archive without a checkpoint, one whose configuration has no encoder, a text file
  torch.gguf, torch-samples.f32, torch-text.txt
                              tests/fixtures/parakeet-torch.nemo (written by the real torch.save) converted, once
                              checked against the weights it was made from, and a take with numpy's text of it
The reference runs on the checkpoint's tensors (the linear weights as the GGUF rounds them, once checked to be
the checkpoint's), its own window and mel filters and the hyperparameters it wrote into the archive, so a fault
of the converter shows as well as one of the runtime. No PyTorch is needed: the checkpoint is written as PyTorch writes it, its classes named through stand-in
modules.
"""

import collections
import contextlib
import io
import os
import pathlib
import pickle
import re
import runpy
import struct
import subprocess
import sys
import tarfile
import types
import zipfile

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from make_reference import write_case  # noqa: E402

TINY = dict(layers=2, d_model=64, heads=4, ff=256, kernel=9, channels=16, mels=128, vocab=32, pred=32, joint=32,
            xscaling=True)
# The smaller shapes of the checkpoint written by the real torch.save (tests/fixtures/parakeet-torch.nemo, made
# by tests/fixtures/make_parakeet_torch_nemo.py from the weights random_state draws with TORCH_SEED), without
# xscaling as in the released configuration.
TORCH_TINY = dict(TINY, layers=1, d_model=32, heads=2, ff=64, channels=8, xscaling=False)
TORCH_SEED = 20261217
DURATIONS = [0, 1, 2, 3, 4]
# The takes of the reference, in samples: 1.5 s and 4.5 s, 0.1 s, 0.3 s, 1 s, a whole number of hops and one
# sample more, whose decisions must be clear; and 120 s, for which the tokens are not compared.
TAKES = dict(short=24000, long=72000, tenth=1600, third=4800, second=16000, hops=37 * 160, hops_and_one=37 * 160 + 1)
UNDECIDED_TAKES = dict(minutes=120 * 16000)


# ------------------------------------------------------------------------------------------ the features


def slaney_mel(hz):
    """Slaney's mel scale: linear below 1 kHz (3 mels per 200 Hz), logarithmic above (27 mels per factor 6.4)."""
    hz = np.asarray(hz, np.float64)
    return np.where(hz < 1000, 3 * hz / 200, 15 + 27 * np.log(np.maximum(hz, 1e-9) / 1000) / np.log(6.4))


def slaney_hz(mel):
    mel = np.asarray(mel, np.float64)
    return np.where(mel < 15, 200 * mel / 3, 1000 * 6.4 ** ((mel - 15) / 27))


def mel_filters(rate, fft_size, count):
    """Triangles between mel-spaced corners from 0 Hz to half the rate, each of area normalised by
    2 / (upper corner - lower corner), sampled at the FFT bins."""
    corners = slaney_hz(np.linspace(slaney_mel(0), slaney_mel(rate / 2), count + 2))
    bins = np.arange(fft_size // 2 + 1) * rate / fft_size
    return np.stack([np.interp(bins, corners[m : m + 3], [0, 2 / (corners[m + 2] - corners[m]), 0])
                     for m in range(count)])


# The symmetric 400-sample Hann window and the 128 Slaney filters of 0 to 8 kHz over a 512-point FFT.
WINDOW = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(400) / 399)
MEL_FILTERS = mel_filters(16000, 512, TINY["mels"])


# ---------------------------------------------------------------------------------------------- the archive


def stand_in_torch():
    torch = types.ModuleType("torch")
    utils = types.ModuleType("torch._utils")

    def _rebuild_tensor_v2(*_args):
        raise RuntimeError("stand-in")

    _rebuild_tensor_v2.__module__ = "torch._utils"
    _rebuild_tensor_v2.__qualname__ = "_rebuild_tensor_v2"
    utils._rebuild_tensor_v2 = _rebuild_tensor_v2
    storage = type("FloatStorage", (), {"__module__": "torch"})
    torch.FloatStorage = storage
    torch._utils = utils
    sys.modules.setdefault("torch", torch)
    sys.modules.setdefault("torch._utils", utils)
    return utils._rebuild_tensor_v2, storage


REBUILD, FLOAT_STORAGE = stand_in_torch()


class Storage:
    def __init__(self, key, count):
        self.key, self.count = key, count


class CheckpointTensor:
    def __init__(self, key, array, shape=None):
        self.storage = Storage(key, array.size)
        self.shape = array.shape if shape is None else shape

    def __reduce_ex__(self, _protocol):
        strides, step = [], 1
        for extent in reversed(self.shape):
            strides.insert(0, step)
            step *= extent
        return (REBUILD, (self.storage, 0, tuple(self.shape), tuple(strides), False, collections.OrderedDict()))


class CheckpointPickler(pickle.Pickler):
    def persistent_id(self, obj):
        if isinstance(obj, Storage):
            return ("storage", FLOAT_STORAGE, obj.key, "cpu", obj.count)
        return None


def checkpoint_bytes(state, payload=None, overreach=None):
    """The checkpoint of `state`; `overreach` names a tensor declared with twice the rows its storage holds."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        pickled = io.BytesIO()
        entries = collections.OrderedDict()
        for index, (name, value) in enumerate(state.items()):
            shape = (2 * value.shape[0], *value.shape[1:]) if name == overreach else None
            entries[name] = CheckpointTensor(str(index), value, shape)
            archive.writestr(f"archive/data/{index}", np.ascontiguousarray(value, dtype="<f4").tobytes())
        CheckpointPickler(pickled, protocol=2).dump(payload if payload is not None else entries)
        archive.writestr("archive/data.pkl", pickled.getvalue())
        archive.writestr("archive/version", "3\n")
    return out.getvalue()


def varint(value):
    out = b""
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out += bytes([byte | 0x80])
        else:
            return out + bytes([byte])


def sentencepiece_model(pieces):
    body = b""
    for index, piece in enumerate(pieces):
        raw = piece.encode()
        kind = 2 if index == 0 else 1
        inner = b"\x0a" + varint(len(raw)) + raw + b"\x15" + struct.pack("<f", -float(index)) + b"\x18" + varint(kind)
        body += b"\x0a" + varint(len(inner)) + inner
    return body


def model_config():
    return f"""
preprocessor:
  sample_rate: 16000
  features: {TINY['mels']}
  n_fft: 512
  window_size: 0.025
  window_stride: 0.01
  preemph: 0.97
encoder:
  feat_in: {TINY['mels']}
  n_layers: {TINY['layers']}
  d_model: {TINY['d_model']}
  n_heads: {TINY['heads']}
  ff_expansion_factor: {TINY['ff'] // TINY['d_model']}
  conv_kernel_size: {TINY['kernel']}
  subsampling: dw_striding
  subsampling_factor: 8
  subsampling_conv_channels: {TINY['channels']}
  xscaling: {str(TINY['xscaling']).lower()}
decoder:
  vocab_size: {TINY['vocab']}
  prednet:
    pred_hidden: {TINY['pred']}
    pred_rnn_layers: 2
joint:
  jointnet:
    joint_hidden: {TINY['joint']}
model_defaults:
  tdt_durations: {DURATIONS}
decoding:
  greedy:
    max_symbols: 10
"""


def random_state(rng):
    t = TINY
    d, c, ff, k, p, j = t["d_model"], t["channels"], t["ff"], t["kernel"], t["pred"], t["joint"]
    state = collections.OrderedDict()

    def weight(name, *shape):
        fan_in = int(np.prod(shape[1:])) if len(shape) > 1 else 1
        state[name] = (rng.standard_normal(shape) / np.sqrt(fan_in)).astype(np.float32)

    def vector(name, size, centre=0.0, spread=0.1):
        state[name] = (centre + spread * rng.standard_normal(size)).astype(np.float32)

    def norm(name, size):
        vector(name + ".weight", size, 1.0)
        vector(name + ".bias", size)

    state["preprocessor.featurizer.window"] = WINDOW.astype(np.float32)
    state["preprocessor.featurizer.fb"] = MEL_FILTERS.astype(np.float32)[None]
    weight("encoder.pre_encode.conv.0.weight", c, 1, 3, 3)
    vector("encoder.pre_encode.conv.0.bias", c)
    for index in (2, 5):
        weight(f"encoder.pre_encode.conv.{index}.weight", c, 1, 3, 3)
        vector(f"encoder.pre_encode.conv.{index}.bias", c)
        weight(f"encoder.pre_encode.conv.{index + 1}.weight", c, c, 1, 1)
        vector(f"encoder.pre_encode.conv.{index + 1}.bias", c)
    weight("encoder.pre_encode.out.weight", d, c * 16)
    vector("encoder.pre_encode.out.bias", d)
    for layer in range(t["layers"]):
        pre = f"encoder.layers.{layer}."
        for block in ("feed_forward1", "feed_forward2"):
            norm(pre + "norm_" + block, d)
            weight(pre + block + ".linear1.weight", ff, d)
            vector(pre + block + ".linear1.bias", ff)
            weight(pre + block + ".linear2.weight", d, ff)
            vector(pre + block + ".linear2.bias", d)
        norm(pre + "norm_self_att", d)
        for name in ("linear_q", "linear_k", "linear_v", "linear_out"):
            weight(pre + "self_attn." + name + ".weight", d, d)
            vector(pre + "self_attn." + name + ".bias", d)
        weight(pre + "self_attn.linear_pos.weight", d, d)
        vector(pre + "self_attn.pos_bias_u", (t["heads"], d // t["heads"]), spread=0.3)
        vector(pre + "self_attn.pos_bias_v", (t["heads"], d // t["heads"]), spread=0.3)
        norm(pre + "norm_conv", d)
        weight(pre + "conv.pointwise_conv1.weight", 2 * d, d, 1)
        vector(pre + "conv.pointwise_conv1.bias", 2 * d)
        weight(pre + "conv.depthwise_conv.weight", d, 1, k)
        vector(pre + "conv.depthwise_conv.bias", d)
        norm(pre + "conv.batch_norm", d)
        vector(pre + "conv.batch_norm.running_mean", d)
        state[pre + "conv.batch_norm.running_var"] = (0.5 + rng.random(d)).astype(np.float32)
        state[pre + "conv.batch_norm.num_batches_tracked"] = np.array(7, dtype=np.float32)
        weight(pre + "conv.pointwise_conv2.weight", d, d, 1)
        vector(pre + "conv.pointwise_conv2.bias", d)
        norm(pre + "norm_out", d)
    weight("decoder.prediction.embed.weight", t["vocab"] + 1, p)
    state["decoder.prediction.embed.weight"][t["vocab"]] = 0.0
    for layer in range(2):
        lstm = "decoder.prediction.dec_rnn.lstm."
        weight(f"{lstm}weight_ih_l{layer}", 4 * p, p)
        weight(f"{lstm}weight_hh_l{layer}", 4 * p, p)
        vector(f"{lstm}bias_ih_l{layer}", 4 * p)
        vector(f"{lstm}bias_hh_l{layer}", 4 * p)
    weight("joint.pred.weight", j, p)
    vector("joint.pred.bias", j)
    weight("joint.enc.weight", j, d)
    vector("joint.enc.bias", j)
    outputs = t["vocab"] + 1 + len(DURATIONS)
    state["joint.joint_net.2.weight"] = (2.0 * rng.standard_normal((outputs, j)) / np.sqrt(j)).astype(np.float32)
    vector("joint.joint_net.2.bias", outputs)
    # Blank often wins, so the decoding skips as well as emits.
    state["joint.joint_net.2.bias"][t["vocab"]] += 1.5
    return state


def pieces():
    letters = "abcdefghijklmnopqrstuvwxyz"
    words = ["\u2581" + w for w in ("the", "cat", "sat")]
    return (["<unk>"] + words + list(letters) + ["\u2581", "'"])[: TINY["vocab"]]


def write_archive(path, config, checkpoint, tokenizer):
    with tarfile.open(path, "w") as archive:
        for name, data in (
            ("./model_config.yaml", config.encode()),
            ("./model_weights.ckpt", checkpoint),
            ("./3f2a_tokenizer.model", tokenizer),
        ):
            if data is None:
                continue
            info = tarfile.TarInfo(name)
            info.size = len(data)
            archive.addfile(info, io.BytesIO(data))


# ---------------------------------------------------------------------------------------- reading the GGUF


def read_gguf(path):
    data = pathlib.Path(path).read_bytes()
    at = 4

    def take(fmt):
        nonlocal at
        values = struct.unpack_from("<" + fmt, data, at)
        at += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def string():
        nonlocal at
        length = take("Q")
        text = data[at : at + length].decode()
        at += length
        return text

    scalars = {4: "I", 5: "i", 6: "f", 7: "B"}

    def value(kind):
        if kind in scalars:
            return take(scalars[kind])
        if kind == 8:
            return string()
        element, count = take("IQ")
        return [value(element) for _ in range(count)]

    version, tensor_count, entry_count = take("IQQ")
    assert version == 3
    metadata = {}
    for _ in range(entry_count):
        key = string()
        metadata[key] = value(take("I"))
    infos = []
    for _ in range(tensor_count):
        name = string()
        dims = [take("Q") for _ in range(take("I"))]
        kind, offset = take("IQ")
        assert kind in (0, 8), f"{name} is neither F32 nor Q8_0"
        infos.append((name, list(reversed(dims)), kind, offset))
    alignment = metadata.get("general.alignment", 32)
    start = (at + alignment - 1) // alignment * alignment
    tensors = {}
    for name, shape, kind, offset in infos:
        count = int(np.prod(shape))
        base = start + offset
        if kind == 0:
            values = np.frombuffer(data, "<f4", count, base).astype(np.float64)
        else:
            blocks = np.frombuffer(data, np.uint8, count // 32 * 34, base).reshape(-1, 34)
            scales = blocks[:, :2].copy().view("<f2").astype(np.float64)
            values = (scales * blocks[:, 2:].copy().view(np.int8)).reshape(-1)
        tensors[name] = values.reshape(shape)
    return metadata, Weights(tensors, {name for name, _, kind, _ in infos if kind != 0})


@contextlib.contextmanager
def shapes(config):
    """TINY holds `config` while the block runs: every function here reads its shapes from TINY."""
    saved = dict(TINY)
    TINY.update(config)
    try:
        yield
    finally:
        TINY.clear()
        TINY.update(saved)


def expected_metadata():
    """The hyperparameters the converter must carry over from model_config.yaml."""
    return {
        "general.architecture": "parakeet-tdt",
        "parakeet.sample_rate": 16000,
        "parakeet.features.mel_count": TINY["mels"],
        "parakeet.features.fft_size": 512,
        "parakeet.features.window_length": 400,
        "parakeet.features.hop_length": 160,
        "parakeet.encoder.layer_count": TINY["layers"],
        "parakeet.encoder.embedding_length": TINY["d_model"],
        "parakeet.encoder.head_count": TINY["heads"],
        "parakeet.encoder.feed_forward_length": TINY["ff"],
        "parakeet.encoder.conv_kernel": TINY["kernel"],
        "parakeet.encoder.subsampling_channels": TINY["channels"],
        "parakeet.encoder.subsampling_factor": 8,
        "parakeet.encoder.xscaling": int(TINY["xscaling"]),
        "parakeet.prediction.hidden": TINY["pred"],
        "parakeet.prediction.layer_count": 2,
        "parakeet.joint.hidden": TINY["joint"],
        "parakeet.vocabulary_size": TINY["vocab"],
        "parakeet.blank_id": TINY["vocab"],
        "parakeet.tdt.durations": DURATIONS,
        "parakeet.decoding.max_symbols_per_frame": 10,
    }


# The linear layers, stored as Q8_0; every other tensor is F32.
LINEAR_WEIGHT = re.compile(
    r"(encoder\.pre_encode\.out|joint\.(enc|pred|joint_net\.2)|encoder\.layers\.\d+\."
    r"(feed_forward[12]\.linear[12]|self_attn\.linear_(q|k|v|out|pos)|conv\.pointwise_conv[12]))\.weight"
    r"|decoder\.prediction\.dec_rnn\.lstm\.weight_(ih|hh)_l\d"
)


def gguf_name(name):
    return {"preprocessor.featurizer.window": "features.window",
            "preprocessor.featurizer.fb": "features.mel_filters"}.get(name, name)


def checkpoint_tensors(state):
    """The checkpoint's tensors under their GGUF names, with unit dimensions of pointwise and depthwise kernels
    dropped."""
    tensors = {}
    for name, value in state.items():
        if name.endswith("num_batches_tracked"):
            continue
        value = value.astype(np.float64)
        if "pointwise_conv" in name and name.endswith(".weight") or "depthwise_conv.weight" in name:
            value = value.reshape(value.shape[0], -1)
        if name == "preprocessor.featurizer.fb":
            value = value[0]
        tensors[gguf_name(name)] = value
    return tensors


def reference_weights(state, metadata, gguf):
    """The checkpoint's tensors; the linear weights as the file holds them, once each is checked to be its checkpoint tensor
    rounded to Q8_0 (within 0.6 of a block's step: half a step, and the f16 rounding of the scale)."""
    for key, expected in expected_metadata().items():
        assert metadata.get(key) == expected, f"{key} is {metadata.get(key)!r}, not {expected!r}"
    assert abs(metadata["parakeet.features.preemphasis"] - 0.97) < 1e-7
    tensors = checkpoint_tensors(state)
    assert set(gguf) == set(tensors), f"tensor names differ: {sorted(set(gguf) ^ set(tensors))}"
    linear = {name for name in tensors if LINEAR_WEIGHT.fullmatch(name)}
    assert gguf.quantized == linear, f"Q8_0 tensors differ: {sorted(gguf.quantized ^ linear)}"
    for name, value in tensors.items():
        assert gguf[name].shape == value.shape, f"{name} has shape {gguf[name].shape}, not {value.shape}"
        if name not in linear:
            assert np.array_equal(gguf[name], value), f"{name} differs from the checkpoint"
            continue
        blocks = value.reshape(-1, 32)
        step = np.abs(blocks).max(axis=1, keepdims=True) / 127
        assert (np.abs(gguf[name].reshape(-1, 32) - blocks) <= 0.6 * step).all(), f"{name} is not its Q8_0"
        tensors[name] = gguf[name]
    return Weights(tensors, linear)


# --------------------------------------------------------------------------------------- the numpy model


class Weights(dict):
    """The GGUF's tensors as float64, and the names of those stored as Q8_0."""

    def __init__(self, tensors, quantized):
        super().__init__(tensors)
        self.quantized = quantized


def product(x, w, name):
    """x @ w[name].T in float64, on the weights as the file holds them."""
    return x @ w[name].T


def valid_frames(samples):
    """The reference filterbank's get_seq_len: floor((n + 2 * (n_fft // 2) - n_fft) / hop); the STFT's last
    frame is not counted."""
    return (samples + 2 * (512 // 2) - 512) // 160


def features(samples):
    """The valid frames of the reference filterbank's output. Its STFT (centred, zero padding) has n // hop + 1
    frames; the valid ones are normalised per mel channel over themselves (mean, standard deviation with N − 1,
    NaN for one frame taken as 0, plus 1e-5) and the rest are set to 0, the pad value."""
    x = np.asarray(samples, np.float64)
    x = np.concatenate([x[:1], x[1:] - 0.97 * x[:-1]])
    padded = np.pad(x, (256, 256))
    window = np.zeros(512)
    window[56:456] = WINDOW
    frames = len(x) // 160 + 1
    valid = valid_frames(len(x))
    segments = np.stack([padded[t * 160 : t * 160 + 512] for t in range(frames)])
    power = np.abs(np.fft.rfft(segments * window, axis=1)) ** 2
    logmel = np.log(power @ MEL_FILTERS.T + 2.0**-24)[:valid]
    mean = logmel.mean(axis=0)
    with np.errstate(invalid="ignore", divide="ignore"):
        std = np.sqrt(((logmel - mean) ** 2).sum(axis=0) / (valid - 1))
    std = np.nan_to_num(std, nan=0.0)
    return (logmel - mean) / (std + 1e-5)


def conv3x3(image, weight, bias, groups):
    channels, height, width = image.shape
    padded = np.pad(image, ((0, 0), (1, 1), (1, 1)))
    oh, ow = (height - 1) // 2 + 1, (width - 1) // 2 + 1
    out = np.zeros((weight.shape[0], oh, ow))
    for ky in range(3):
        for kx in range(3):
            patch = padded[:, ky : ky + 2 * oh : 2, kx : kx + 2 * ow : 2]
            if groups == 1:
                out += np.einsum("oc,chw->ohw", weight[:, :, ky, kx], patch)
            else:
                out += weight[:, 0, ky, kx][:, None, None] * patch
    return out + bias[:, None, None]


def layer_norm(x, w, prefix):
    mean = x.mean(axis=-1, keepdims=True)
    var = x.var(axis=-1, keepdims=True)
    return (x - mean) / np.sqrt(var + 1e-5) * w[prefix + ".weight"] + w[prefix + ".bias"]


def linear(x, w, prefix):
    y = product(x, w, prefix + ".weight")
    return y + w[prefix + ".bias"] if prefix + ".bias" in w else y


def silu(x):
    return x / (1.0 + np.exp(-x))


def rel_shift(x):
    heads, length, positions = x.shape
    x = np.pad(x, ((0, 0), (0, 0), (1, 0)))
    x = x.reshape(heads, -1, length)[:, 1:].reshape(heads, length, positions)
    return x[:, :, : (positions + 1) // 2]


def attention(x, w, pre, heads, valid):
    """Relative-position attention over all steps, the keys from `valid` on masked as the reference masks
    padding (scores -10000, weights then 0)."""
    length, d = x.shape
    dk = d // heads
    positions = np.arange(length - 1, -length, -1, dtype=np.float64)
    div = np.exp(np.arange(0, d, 2) * -(np.log(10000.0) / d))
    pe = np.zeros((2 * length - 1, d))
    pe[:, 0::2] = np.sin(positions[:, None] * div)
    pe[:, 1::2] = np.cos(positions[:, None] * div)
    split = lambda y: y.reshape(-1, heads, dk).transpose(1, 0, 2)  # noqa: E731
    q = split(linear(x, w, pre + "linear_q"))
    k = split(linear(x, w, pre + "linear_k"))
    v = split(linear(x, w, pre + "linear_v"))
    p = split(product(pe, w, pre + "linear_pos.weight"))
    ac = (q + w[pre + "pos_bias_u"][:, None]) @ k.transpose(0, 2, 1)
    bd = rel_shift((q + w[pre + "pos_bias_v"][:, None]) @ p.transpose(0, 2, 1))
    scores = (ac + bd) / np.sqrt(dk)
    padding = np.arange(length) >= valid
    scores[:, :, padding] = -10000.0
    scores = np.exp(scores - scores.max(axis=-1, keepdims=True))
    scores /= scores.sum(axis=-1, keepdims=True)
    scores[:, :, padding] = 0.0
    mixed = (scores @ v).transpose(1, 0, 2).reshape(length, d)
    return linear(mixed, w, pre + "linear_out")


def convolution(x, w, pre, valid):
    length, d = x.shape
    a = product(x, w, pre + "pointwise_conv1.weight") + w[pre + "pointwise_conv1.bias"]
    g = a[:, :d] / (1.0 + np.exp(-a[:, d:]))
    g[valid:] = 0.0
    kernel = w[pre + "depthwise_conv.weight"]
    pad = kernel.shape[1] // 2
    padded = np.pad(g, ((pad, pad), (0, 0)))
    y = sum(kernel[:, tap] * padded[tap : tap + length] for tap in range(kernel.shape[1]))
    y = y + w[pre + "depthwise_conv.bias"]
    y = (y - w[pre + "batch_norm.running_mean"]) / np.sqrt(w[pre + "batch_norm.running_var"] + 1e-5)
    y = y * w[pre + "batch_norm.weight"] + w[pre + "batch_norm.bias"]
    return product(silu(y), w, pre + "pointwise_conv2.weight") + w[pre + "pointwise_conv2.bias"]


def feed_forward(x, w, pre):
    return linear(silu(linear(x, w, pre + ".linear1")), w, pre + ".linear2")


def encode(feats, w):
    """The encoder on the valid feature frames of a take, as the reference runs it on the filterbank's output:
    the subsampling over every frame (the valid ones and the STFT's last, which is 0), the layers with the steps
    past the valid length masked, and the output cut to the valid length."""
    valid = subsampled(len(feats))
    image = np.concatenate([feats, np.zeros((1, feats.shape[1]))])[None]
    image = np.maximum(conv3x3(image, w["encoder.pre_encode.conv.0.weight"], w["encoder.pre_encode.conv.0.bias"], 1), 0)
    for index in (2, 5):
        pre = "encoder.pre_encode.conv."
        image = conv3x3(image, w[f"{pre}{index}.weight"], w[f"{pre}{index}.bias"], image.shape[0])
        image = np.einsum("oc,chw->ohw", w[f"{pre}{index + 1}.weight"][:, :, 0, 0], image)
        image = np.maximum(image + w[f"{pre}{index + 1}.bias"][:, None, None], 0)
    channels, steps, width = image.shape
    x = linear(image.transpose(1, 0, 2).reshape(steps, channels * width), w, "encoder.pre_encode.out")
    if TINY["xscaling"]:
        x = x * np.sqrt(TINY["d_model"])
    for layer in range(TINY["layers"]):
        pre = f"encoder.layers.{layer}."
        x = x + 0.5 * feed_forward(layer_norm(x, w, pre + "norm_feed_forward1"), w, pre + "feed_forward1")
        x = x + attention(layer_norm(x, w, pre + "norm_self_att"), w, pre + "self_attn.", TINY["heads"], valid)
        x = x + convolution(layer_norm(x, w, pre + "norm_conv"), w, pre + "conv.", valid)
        x = x + 0.5 * feed_forward(layer_norm(x, w, pre + "norm_feed_forward2"), w, pre + "feed_forward2")
        x = layer_norm(x, w, pre + "norm_out")
    return x[:valid]


def subsampled(frames):
    for _ in range(3):
        frames = (frames + 1) // 2
    return frames


class Prediction:
    def __init__(self, w):
        self.w = w
        self.h = np.zeros((2, TINY["pred"]))
        self.c = np.zeros((2, TINY["pred"]))
        self.output = None
        self.advance(TINY["vocab"])

    def advance(self, token):
        w, size = self.w, TINY["pred"]
        x = np.zeros(size) if token == TINY["vocab"] else w["decoder.prediction.embed.weight"][token]
        for layer in range(2):
            pre = "decoder.prediction.dec_rnn.lstm."
            gates = product(x, w, f"{pre}weight_ih_l{layer}") + w[f"{pre}bias_ih_l{layer}"]
            gates += product(self.h[layer], w, f"{pre}weight_hh_l{layer}") + w[f"{pre}bias_hh_l{layer}"]
            i, f, g, o = np.split(gates, 4)
            sig = lambda v: 1.0 / (1.0 + np.exp(-v))  # noqa: E731
            self.c[layer] = sig(f) * self.c[layer] + sig(i) * np.tanh(g)
            self.h[layer] = sig(o) * np.tanh(self.c[layer])
            x = self.h[layer]
        self.output = x


def joint(projected_step, prediction, w):
    """The joint's logits for one step of the encoder output as projected by joint.enc."""
    hidden = np.maximum(projected_step + linear(prediction, w, "joint.pred"), 0)
    return linear(hidden, w, "joint.joint_net.2")


def decode(encoded, w):
    """The tokens, and the smallest gap between the best and second-best token or duration on the way."""
    blank, tokens, margin = TINY["vocab"], [], np.inf
    prediction = Prediction(w)
    t, emitted = 0, 0
    # The encoder output is projected once, all its steps together.
    projected = linear(encoded, w, "joint.enc")
    while t < len(encoded):
        logits = joint(projected[t], prediction.output, w)
        token_logits, duration_logits = logits[: blank + 1], logits[blank + 1 :]
        for part in (token_logits, duration_logits):
            top = np.sort(part)[-2:]
            margin = min(margin, top[1] - top[0])
        token = int(np.argmax(token_logits))
        duration = DURATIONS[int(np.argmax(duration_logits))]
        if token != blank:
            tokens.append(token)
            prediction.advance(token)
            emitted += 1
        elif duration == 0:
            duration = 1
        if duration == 0 and emitted >= 10:
            duration = 1
        if duration > 0:
            t += duration
            emitted = 0
    return tokens, margin


def text(tokens, table):
    """SentencePiece's decoding: the unknown piece (id 0 here) reads " \u2047 ", "\u2581" a space; trimmed."""
    return "".join(" \u2047 " if i == 0 else table[i] for i in tokens).replace("\u2581", " ").strip(" ")


def take(rng, n):
    time = np.arange(n) / 16000
    tone = sum(np.sin(2 * np.pi * f * time + rng.random() * 6) * a for f, a in ((220, 0.3), (940, 0.2), (3100, 0.1)))
    envelope = 0.5 + 0.5 * np.sin(2 * np.pi * 1.3 * time)
    return (tone * envelope + 0.05 * rng.standard_normal(n)).astype(np.float32)


# ------------------------------------------------------------------------------------------------ the files


def damaged_files(converter, folder, nemo):
    metadata, tensors, quantized = converter.gguf_contents(nemo)
    foreign = dict(metadata, **{"general.architecture": ("str", "llama")})
    converter.write_gguf(folder / "wrong-architecture.gguf", foreign, tensors, quantized)
    missing = {k: v for k, v in tensors.items() if k != "encoder.layers.1.self_attn.linear_k.weight"}
    converter.write_gguf(folder / "missing-tensor.gguf", metadata, missing, quantized)
    reshaped = dict(tensors)
    reshaped["joint.enc.weight"] = np.zeros((TINY["joint"], TINY["d_model"] + 32), np.float32)
    converter.write_gguf(folder / "wrong-shape.gguf", metadata, reshaped, quantized)
    converter.write_gguf(folder / "f32-linears.gguf", metadata, tensors, set())
    converter.write_gguf(folder / "wrong-type.gguf", metadata, tensors, quantized | {"decoder.prediction.embed.weight"})
    whole = (folder / "tiny.gguf").read_bytes()
    (folder / "truncated.gguf").write_bytes(whole[: len(whole) * 2 // 3])


# The token the joint of stuck-token.gguf always picks.
STUCK_TOKEN = 7


def stuck_files(converter, folder, nemo):
    """Joints that always pick one token (or blank) with duration 0: the decoding must still move on."""
    metadata, tensors, quantized = converter.gguf_contents(nemo)
    outputs = TINY["vocab"] + 1 + len(DURATIONS)
    for name, token in (("stuck-token.gguf", STUCK_TOKEN), ("stuck-blank.gguf", TINY["vocab"])):
        bias = np.zeros(outputs, np.float32)
        bias[[token, TINY["vocab"] + 1 + DURATIONS.index(0)]] = 10.0
        stuck = dict(tensors, **{"joint.joint_net.2.weight": np.zeros((outputs, TINY["joint"]), np.float32),
                                 "joint.joint_net.2.bias": bias})
        converter.write_gguf(folder / name, metadata, stuck, quantized)


class Hostile:
    def __init__(self, marker):
        self.marker = marker

    def __reduce__(self):
        return (os.system, (f"touch {self.marker}",))


def refused_archives(folder, state, tokenizer):
    """Archives the converter must refuse with a one-line cause: code in the checkpoint, a tensor past its
    storage, no checkpoint, a configuration without an encoder, not a tar at all."""
    checkpoint = checkpoint_bytes(state)
    write_archive(folder / "hostile.nemo", model_config(), checkpoint_bytes(state, payload=Hostile(folder / "ran")),
                  tokenizer)
    write_archive(folder / "overreaching.nemo", model_config(),
                  checkpoint_bytes(state, overreach="joint.enc.weight"), tokenizer)
    write_archive(folder / "no-weights.nemo", model_config(), None, tokenizer)
    write_archive(folder / "no-encoder.nemo", re.sub(r"(?ms)^encoder:.*?(?=^decoder:)", "", model_config()),
                  checkpoint, tokenizer)
    (folder / "not-a-tar.nemo").write_bytes(b"model_config.yaml\n" * 64)


def torch_fixture(source, script, folder):
    """Converts the checkpoint the real torch.save wrote, checks the file against the weights it was made from
    and writes a take and numpy's text of it."""
    nemo = source / "tests" / "fixtures" / "parakeet-torch.nemo"
    subprocess.run([sys.executable, str(script), str(nemo), str(folder / "torch.gguf")], check=True)
    with shapes(TORCH_TINY):
        rng = np.random.default_rng(TORCH_SEED)
        state = random_state(rng)
        metadata, gguf = read_gguf(folder / "torch.gguf")
        w = reference_weights(state, metadata, gguf)
        samples = take(rng, 24000)
        tokens, margin = decode(encode(features(samples), w), w)
    assert margin > 0.02 and len(tokens) >= 3, "the torch fixture's decisions are not clear"
    (folder / "torch-samples.f32").write_bytes(samples.astype("<f4").tobytes())
    (folder / "torch-text.txt").write_text(text(tokens, pieces()))


def reference_case(samples, w):
    """A take's features, encoder output and the joint's logits at its first and last step with the prediction
    network's start state."""
    feats = features(samples)
    encoded = encode(feats, w)
    projected = linear(encoded[[0, -1]], w, "joint.enc")
    start = Prediction(w).output
    return dict(samples=samples, features=feats, encoded=encoded, first_logits=joint(projected[0], start, w),
                last_logits=joint(projected[1], start, w))


def main(source, folder):
    folder.mkdir(parents=True, exist_ok=True)
    script = source / "scripts" / "convert-parakeet-gguf"
    converter = types.SimpleNamespace(**runpy.run_path(str(script), run_name="convert_parakeet_gguf"))

    # The converter's own filters, used when a checkpoint lacks them, are the same Slaney filters.
    filters = converter.slaney_mel_filters(16000, 512, TINY["mels"])
    assert np.allclose(filters, MEL_FILTERS, rtol=1e-5, atol=1e-9), "the converter's mel filters differ"
    table = pieces()
    tokenizer = sentencepiece_model(table)
    # The first seed gives clear decisions; the others are there for a change of the model or the takes.
    for seed in range(20261235, 20261235 + 50):
        rng = np.random.default_rng(seed)
        state = random_state(rng)
        write_archive(folder / "tiny.nemo", model_config(), checkpoint_bytes(state), tokenizer)
        subprocess.run([sys.executable, str(script), str(folder / "tiny.nemo"), str(folder / "tiny.gguf")], check=True)
        metadata, gguf = read_gguf(folder / "tiny.gguf")
        w = reference_weights(state, metadata, gguf)
        cases = {}
        smallest = np.inf
        for name, length in TAKES.items():
            cases[name] = reference_case(take(rng, length), w)
            tokens, margin = decode(cases[name]["encoded"], w)
            smallest = min(smallest, margin)
            cases[name].update(tokens=np.array(tokens, np.float32),
                               text=np.frombuffer(text(tokens, table).encode(), np.uint8))
        # A near tie could go either way in float32: take weights whose decisions are clear.
        if smallest > 0.02 and len(cases["short"]["tokens"]) >= 3:
            break
    else:
        raise SystemExit("no seed gave clear decisions")
    for name, length in UNDECIDED_TAKES.items():
        cases[name] = reference_case(take(rng, length), w)
    # The short take through an encoder whose linear weights stay F32.
    cases["short"]["f32_encoded"] = encode(cases["short"]["features"], Weights(checkpoint_tensors(state), set()))
    arrays = {f"{name}_{key}": value for name, case in cases.items() for key, value in case.items()}
    write_case(folder, "parakeet", **arrays)
    (folder / "short-samples.f32").write_bytes(cases["short"]["samples"].astype("<f4").tobytes())
    (folder / "short-text.txt").write_bytes(cases["short"]["text"].tobytes())
    damaged_files(converter, folder, folder / "tiny.nemo")
    stuck_files(converter, folder, folder / "tiny.nemo")
    refused_archives(folder, state, tokenizer)
    torch_fixture(source, script, folder)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__.strip().splitlines()[2])
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
