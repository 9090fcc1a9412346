#!/usr/bin/python3
"""Writes a Parakeet TDT 0.6B-shaped GGUF file with random weights (linear weights Q8_0) for the benchmark.

Usage: ParakeetWorkerModel.py SOURCE_DIR OUTPUT.gguf
"""

import pathlib
import runpy
import sys
import types

import numpy as np

D, HEADS, FF, KERNEL, CHANNELS, MELS, LAYERS = 1024, 8, 4096, 9, 256, 128, 24
PRED, JOINT, VOCAB, DURATIONS = 640, 640, 8192, [0, 1, 2, 3, 4]


def load_converter(source):
    script = pathlib.Path(source) / "scripts" / "convert-parakeet-gguf"
    return types.SimpleNamespace(**runpy.run_path(str(script), run_name="convert_parakeet_gguf"))


def tensors(rng, converter):
    out = {}

    def weight(name, *shape):
        fan_in = int(np.prod(shape[1:]))
        out[name] = rng.standard_normal(shape, dtype=np.float32) / np.float32(np.sqrt(fan_in))

    def ones(name, size):
        out[name] = np.ones(size, np.float32)

    def zeros(name, size):
        out[name] = np.zeros(size, np.float32)

    out["features.window"] = np.hanning(400).astype(np.float32)
    out["features.mel_filters"] = converter.slaney_mel_filters(16000, 512, MELS)
    weight("encoder.pre_encode.conv.0.weight", CHANNELS, 1, 3, 3)
    for index in (2, 5):
        weight(f"encoder.pre_encode.conv.{index}.weight", CHANNELS, 1, 3, 3)
        weight(f"encoder.pre_encode.conv.{index + 1}.weight", CHANNELS, CHANNELS, 1, 1)
    weight("encoder.pre_encode.out.weight", D, CHANNELS * 16)
    for layer in range(LAYERS):
        pre = f"encoder.layers.{layer}."
        for block in ("feed_forward1", "feed_forward2"):
            ones(pre + "norm_" + block + ".weight", D)
            zeros(pre + "norm_" + block + ".bias", D)
            weight(pre + block + ".linear1.weight", FF, D)
            weight(pre + block + ".linear2.weight", D, FF)
        for norm in ("norm_self_att", "norm_conv", "norm_out", "conv.batch_norm"):
            ones(pre + norm + ".weight", D)
            zeros(pre + norm + ".bias", D)
        for name in ("linear_q", "linear_k", "linear_v", "linear_out", "linear_pos"):
            weight(pre + "self_attn." + name + ".weight", D, D)
        zeros(pre + "self_attn.pos_bias_u", (HEADS, D // HEADS))
        zeros(pre + "self_attn.pos_bias_v", (HEADS, D // HEADS))
        weight(pre + "conv.pointwise_conv1.weight", 2 * D, D)
        weight(pre + "conv.depthwise_conv.weight", D, KERNEL)
        zeros(pre + "conv.batch_norm.running_mean", D)
        ones(pre + "conv.batch_norm.running_var", D)
        weight(pre + "conv.pointwise_conv2.weight", D, D)
    weight("decoder.prediction.embed.weight", VOCAB + 1, PRED)
    for layer in range(2):
        weight(f"decoder.prediction.dec_rnn.lstm.weight_ih_l{layer}", 4 * PRED, PRED)
        weight(f"decoder.prediction.dec_rnn.lstm.weight_hh_l{layer}", 4 * PRED, PRED)
    weight("joint.enc.weight", JOINT, D)
    weight("joint.pred.weight", JOINT, PRED)
    weight("joint.joint_net.2.weight", VOCAB + 1 + len(DURATIONS), JOINT)
    return out


def metadata():
    u32 = lambda v: ("u32", v)  # noqa: E731
    return {
        "general.architecture": ("str", "parakeet-tdt"),
        "parakeet.sample_rate": u32(16000),
        "parakeet.features.mel_count": u32(MELS),
        "parakeet.features.fft_size": u32(512),
        "parakeet.features.window_length": u32(400),
        "parakeet.features.hop_length": u32(160),
        "parakeet.features.preemphasis": ("f32", 0.97),
        "parakeet.encoder.layer_count": u32(LAYERS),
        "parakeet.encoder.embedding_length": u32(D),
        "parakeet.encoder.head_count": u32(HEADS),
        "parakeet.encoder.feed_forward_length": u32(FF),
        "parakeet.encoder.conv_kernel": u32(KERNEL),
        "parakeet.encoder.subsampling_channels": u32(CHANNELS),
        "parakeet.encoder.subsampling_factor": u32(8),
        "parakeet.encoder.xscaling": ("bool", True),
        "parakeet.prediction.hidden": u32(PRED),
        "parakeet.prediction.layer_count": u32(2),
        "parakeet.joint.hidden": u32(JOINT),
        "parakeet.vocabulary_size": u32(VOCAB),
        "parakeet.blank_id": u32(VOCAB),
        "parakeet.tdt.durations": ("u32[]", DURATIONS),
        "parakeet.decoding.max_symbols_per_frame": u32(10),
        "tokenizer.ggml.model": ("str", "sentencepiece"),
        "tokenizer.ggml.tokens": ("str[]", [f"\u2581w{i}" for i in range(VOCAB)]),
    }


def main(source, target):
    converter = load_converter(source)
    weights = tensors(np.random.default_rng(5), converter)
    quantized = {name for name, value in weights.items() if converter.is_linear_weight(name, value)}
    converter.write_gguf(target, metadata(), weights, quantized)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__.strip().splitlines()[2])
    main(sys.argv[1], sys.argv[2])
