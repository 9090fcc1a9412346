#!/usr/bin/python3
"""Writes the inputs and numpy's expected outputs of every inference kernel and op, one file per case.

Usage: make_reference.py OUTPUT_FOLDER

Each <case>.bin holds named arrays: a u32 count, then per array a u32 name length, the name, a u32 type
(0 float32, 1 uint8), a u32 rank, the dimensions as i64 and the little-endian data. Weights of the quantised
types are written as the bytes the readers would map, with the same packing; the expectations are computed in
float64 from the values those bytes decode to.
"""

import pathlib
import struct
import sys

import numpy as np

rng = np.random.default_rng(20261216)


def write_case(folder, name, **arrays):
    with open(folder / f"{name}.bin", "wb") as out:
        out.write(struct.pack("<I", len(arrays)))
        for key, value in arrays.items():
            value = np.ascontiguousarray(value)
            kind = 1 if value.dtype == np.uint8 else 0
            if kind == 0:
                value = value.astype("<f4")
            encoded = key.encode()
            out.write(struct.pack("<I", len(encoded)) + encoded)
            out.write(struct.pack("<II", kind, value.ndim))
            out.write(struct.pack(f"<{value.ndim}q", *value.shape))
            out.write(value.tobytes())


def f32(*shape, scale=1.0):
    return (rng.standard_normal(shape) * scale).astype(np.float32)


def encode_f16(w):
    half = w.astype(np.float16)
    return half.view(np.uint8).reshape(w.shape[0], -1), half.astype(np.float64)


def encode_bf16(w):
    bits = w.astype(np.float32).view(np.uint32).astype(np.uint64)
    rounded = ((bits + 0x7FFF + ((bits >> 16) & 1)) >> 16).astype(np.uint16)
    decoded = (rounded.astype(np.uint32) << 16).view(np.float32)
    return rounded.view(np.uint8).reshape(w.shape[0], -1), decoded.astype(np.float64)


def encode_q8_0(w):
    rows, cols = w.shape
    blocks = w.reshape(rows, cols // 32, 32).astype(np.float64)
    scale = np.abs(blocks).max(axis=2, keepdims=True) / 127.0
    scale[scale == 0] = 1.0
    quants = np.clip(np.round(blocks / scale), -127, 127).astype(np.int8)
    half = scale.astype(np.float16)
    encoded = np.concatenate([half.view(np.uint8), quants.view(np.uint8)], axis=2)
    decoded = half.astype(np.float64) * quants
    return encoded.reshape(rows, -1), decoded.reshape(rows, cols)


def encode_affine(w, bits, group, scale_dtype):
    rows, cols = w.shape
    groups = w.reshape(rows, cols // group, group).astype(np.float64)
    low = groups.min(axis=2, keepdims=True)
    scale = (groups.max(axis=2, keepdims=True) - low) / (2**bits - 1)
    if scale_dtype == "f16":
        scale_stored, low_stored = scale.astype(np.float16), low.astype(np.float16)
        scale_bytes, bias_bytes = scale_stored.view(np.uint8), low_stored.view(np.uint8)
        scale_value, bias_value = scale_stored.astype(np.float64), low_stored.astype(np.float64)
    elif scale_dtype == "f32":
        scale_stored, low_stored = scale.astype(np.float32), low.astype(np.float32)
        scale_bytes, bias_bytes = scale_stored.view(np.uint8), low_stored.view(np.uint8)
        scale_value, bias_value = scale_stored.astype(np.float64), low_stored.astype(np.float64)
    else:
        scale_bytes, scale_value = encode_bf16(scale.reshape(rows, -1).astype(np.float32))
        bias_bytes, bias_value = encode_bf16(low.reshape(rows, -1).astype(np.float32))
        scale_value, bias_value = scale_value[..., None], bias_value[..., None]
    codes = np.clip(np.round((groups - bias_value) / scale_value), 0, 2**bits - 1).astype(np.uint32)
    decoded = (scale_value * codes + bias_value).reshape(rows, cols)
    per_word = 32 // bits
    words = codes.reshape(rows, cols // per_word, per_word)
    packed = np.zeros((rows, cols // per_word), dtype=np.uint32)
    for i in range(per_word):
        packed |= words[:, :, i] << np.uint32(bits * i)
    return (packed.view(np.uint8).reshape(rows, -1), np.ascontiguousarray(scale_bytes).reshape(rows, -1),
            np.ascontiguousarray(bias_bytes).reshape(rows, -1), decoded)


def rounding_bound(x, w):
    """How far rounding x to int8 blocks can move x @ w.T: each activation by at most half its block's scale
    d = max|x| / 127, so each result by at most sum_k |w_k| d(k) / 2."""
    n, cols = x.shape
    blocks = np.abs(x.astype(np.float64)).reshape(n, cols // 32, 32)
    half_steps = np.repeat(blocks.max(axis=2) / 127.0 / 2.0, 32, axis=1)
    return half_steps @ np.abs(w).T


def matrix_cases(folder):
    encoders = {
    "f32" : lambda w : (w.view(np.uint8).reshape(w.shape[0], -1), w.astype(np.float64)),
                       "f16" : encode_f16,
                               "bf16" : encode_bf16,
                                        "q8_0" : encode_q8_0,
    }
    for name, encode in encoders.items():
        for cols in (256, 100) if name in ("f32", "f16", "bf16") else (256,):
            w = f32(72, cols)
            weight_bytes, decoded = encode(w)
            for n in (1, 2, 7, 17):
                x = f32(n, cols)
                bound = {"bound": rounding_bound(x, decoded)} if name == "q8_0" else {}
                write_case(folder, f"matmul_{name}_{cols}_{n}", weight=weight_bytes, x=x,
                           expected=x.astype(np.float64) @ decoded.T,
                           magnitude=np.abs(x.astype(np.float64)) @ np.abs(decoded).T, **bound)
    for bits, scale_dtype in ((4, "f16"), (8, "bf16")):
        w = f32(72, 256)
        packed, scales, biases, decoded = encode_affine(w, bits, 64, scale_dtype)
        for n in (1, 2, 7, 17):
            x = f32(n, 256)
            bound = {"bound": rounding_bound(x, decoded)} if bits == 4 else {}
            write_case(folder, f"matmul_affine{bits}_256_{n}", weight=packed, scales=scales, biases=biases,
                       x=x, expected=x.astype(np.float64) @ decoded.T,
                       magnitude=np.abs(x.astype(np.float64)) @ np.abs(decoded).T, **bound)
    # 4-bit groups of other sizes and scale types; 11 groups of 32 leave three after the kernels' runs of eight,
    # and five runs of 64 values end on a run of their own.
    for group, scale_dtype, cols in ((32, "bf16", 352), (32, "f32", 352), (128, "f16", 384), (32, "f16", 320)):
        w = f32(40, cols)
        packed, scales, biases, decoded = encode_affine(w, 4, group, scale_dtype)
        for n in (1, 2, 7, 17):
            x = f32(n, cols)
            write_case(folder, f"matmul_affine4_g{group}_{scale_dtype}_{cols}_{n}", weight=packed, scales=scales,
                       biases=biases, x=x, expected=x.astype(np.float64) @ decoded.T,
                       magnitude=np.abs(x.astype(np.float64)) @ np.abs(decoded).T, bound=rounding_bound(x, decoded))


def rounding_cases(folder):
    """Products whose activation rounding errors all add up: every activation but the block's largest (1.0,
    so d = 1/127) sits 0.49 d above a code, and every weight is positive. The error comes within a few percent
    of the bound."""
    cols, rows, n = 256, 8, 2
    x = (rng.integers(-120, 121, size=(n, cols)) + 0.49) / 127.0
    x[:, ::32] = 1.0
    x = x.astype(np.float32)
    weight_bytes, decoded = encode_q8_0(np.abs(f32(rows, cols)))
    write_case(folder, "rounding_q8_0", weight=weight_bytes, x=x, expected=x.astype(np.float64) @ decoded.T,
               magnitude=np.abs(x.astype(np.float64)) @ np.abs(decoded).T, bound=rounding_bound(x, decoded))
    packed, scales, biases, decoded = encode_affine(np.abs(f32(rows, cols)) + 0.1, 4, 64, "f16")
    write_case(folder, "rounding_affine4", weight=packed, scales=scales, biases=biases, x=x,
               expected=x.astype(np.float64) @ decoded.T,
               magnitude=np.abs(x.astype(np.float64)) @ np.abs(decoded).T, bound=rounding_bound(x, decoded))


def sigmoid(v):
    return 1.0 / (1.0 + np.exp(-v))


def elementwise_cases(folder):
    a, b = f32(3, 37), f32(3, 37)
    write_case(folder, "add", a=a, b=b, expected=a + b)
    write_case(folder, "mul", a=a, b=b, expected=a * b)
    write_case(folder, "silu", x=a, expected=a * sigmoid(a.astype(np.float64)))
    write_case(folder, "relu", x=a, expected=np.maximum(a, 0))
    g = f32(4, 2 * 9)
    write_case(folder, "glu", x=g, expected=g[:, :9] * sigmoid(g[:, 9:].astype(np.float64)))
    s = f32(5, 33, scale=4.0) + np.float32(1000.0)
    e = np.exp(s.astype(np.float64) - s.max(axis=1, keepdims=True))
    write_case(folder, "softmax", x=s, expected=e / e.sum(axis=1, keepdims=True))
    x = f32(4, 48, scale=3.0) + np.float32(2.0)
    gamma, beta = f32(48), f32(48)
    xd = x.astype(np.float64)
    mean, var = xd.mean(axis=1, keepdims=True), xd.var(axis=1, keepdims=True)
    write_case(folder, "layer_norm", x=x, gamma=gamma, beta=beta,
               expected=(xd - mean) / np.sqrt(var + 1e-5) * gamma + beta)
    rms = np.sqrt((xd * xd).mean(axis=1, keepdims=True) + 1e-6)
    write_case(folder, "rms_norm", x=x, gamma=gamma, expected=xd / rms * gamma)


def conv1d_cases(folder):
    for name, (left, right) in {"same": (4, 4), "causal": (8, 0)}.items():
        channels, time, kernel = 5, 17, 9
        x, w, bias = f32(channels, time), f32(channels, kernel), f32(channels)
        padded = np.pad(x.astype(np.float64), ((0, 0), (left, right)))
        out_time = time + left + right - kernel + 1
        expected = np.stack([np.array([padded[c, t:t + kernel] @ w[c] for t in range(out_time)]) + bias[c]
                             for c in range(channels)])
        write_case(folder, f"depthwise_conv1d_{name}", x=x, w=w, bias=bias, expected=expected,
                   geometry=np.array([channels, time, kernel, left, right], dtype=np.float32))


def conv2d_reference(x, w, bias, stride, padding, groups):
    in_channels, height, width = x.shape
    out_channels, per_group, kernel, _ = w.shape
    padded = np.pad(x.astype(np.float64), ((0, 0), (padding, padding), (padding, padding)))
    out_h = (height + 2 * padding - kernel) // stride + 1
    out_w = (width + 2 * padding - kernel) // stride + 1
    out = np.zeros((out_channels, out_h, out_w))
    outputs_per_group = out_channels // groups
    for co in range(out_channels):
        first = co // outputs_per_group * per_group
        for y in range(out_h):
            for xo in range(out_w):
                patch = padded[first:first + per_group, y * stride:y * stride + kernel,
                               xo * stride:xo * stride + kernel]
                out[co, y, xo] = (patch * w[co]).sum() + bias[co]
    return out


def conv2d_cases(folder):
    cases = {
    "conv2d_3x3_stride2" : (3, 9, 11, 4, 3, 2, 1, 1),
                           "conv2d_depthwise_3x3" : (4, 8, 7, 4, 3, 1, 1, 4),
                                                    "conv2d_depthwise_3x3_stride2" : (4, 9, 9, 4, 3, 2, 1, 4),
                                                                                     "conv2d_1x1"
        : (6, 5, 4, 5, 1, 1, 0, 1),
    }
    for name, (cin, h, wd, cout, k, stride, pad, groups) in cases.items():
        x, w, bias = f32(cin, h, wd), f32(cout, cin // groups, k, k), f32(cout)
        write_case(folder, name, x=x, w=w, bias=bias,
                   expected=conv2d_reference(x, w, bias, stride, pad, groups),
                   geometry=np.array([cin, h, wd, cout, k, stride, pad, groups], dtype=np.float32))


def batch_norm_case(folder):
    cin, cout, k = 3, 4, 3
    x, w, bias = f32(cin, 6, 6), f32(cout, cin, k, k), f32(cout)
    mean, gamma, beta = f32(cout), f32(cout), f32(cout)
    variance = (np.abs(f32(cout)) + np.float32(0.1)).astype(np.float32)
    conv = conv2d_reference(x, w, bias, 1, 1, 1)
    expected = ((conv - mean[:, None, None]) / np.sqrt(variance[:, None, None] + 1e-5) * gamma[:, None, None]
                + beta[:, None, None])
    write_case(folder, "fold_batch_norm", x=x, w=w, bias=bias, mean=mean, variance=variance, gamma=gamma,
               beta=beta, expected=expected)


def lstm_case(folder):
    inputs, hidden, steps = 12, 8, 3
    w_ih, w_hh = f32(4 * hidden, inputs, scale=0.5), f32(4 * hidden, hidden, scale=0.5)
    b_ih, b_hh = f32(4 * hidden), f32(4 * hidden)
    xs = f32(steps, inputs)
    h, c = f32(hidden).astype(np.float64), f32(hidden).astype(np.float64)
    h0, c0 = h.astype(np.float32), c.astype(np.float32)
    outputs = []
    for x in xs.astype(np.float64):
        gates = w_ih @ x + b_ih + w_hh @ h + b_hh
        i, f, g, o = np.split(gates, 4)
        c = sigmoid(f) * c + sigmoid(i) * np.tanh(g)
        h = sigmoid(o) * np.tanh(c)
        outputs.append(np.concatenate([h, c]))
    write_case(folder, "lstm", w_ih=w_ih, w_hh=w_hh, b_ih=b_ih, b_hh=b_hh, x=xs, h0=h0, c0=c0,
               expected=np.stack(outputs))


def rotary_cases(folder):
    tokens, heads, head_size, dims, first = 5, 3, 16, 12, 7
    x = f32(tokens, heads, head_size)
    freqs = 10000.0 ** (-np.arange(0, dims, 2) / dims)
    angles = (first + np.arange(tokens))[:, None] * freqs[None, :]
    cos, sin = np.cos(angles)[:, None, :], np.sin(angles)[:, None, :]
    for name, interleaved in (("rotary_halves", False), ("rotary_interleaved", True)):
        out = x.astype(np.float64).copy()
        if interleaved:
            a, b = out[..., 0:dims:2].copy(), out[..., 1:dims:2].copy()
            out[..., 0:dims:2], out[..., 1:dims:2] = a * cos - b * sin, a * sin + b * cos
        else:
            a, b = out[..., :dims // 2].copy(), out[..., dims // 2:dims].copy()
            out[..., :dims // 2], out[..., dims // 2:dims] = a * cos - b * sin, a * sin + b * cos
        write_case(folder, name, x=x, expected=out,
                   geometry=np.array([tokens, heads, head_size, dims, first], dtype=np.float32))


def softmax64(scores):
    e = np.exp(scores - scores.max(axis=-1, keepdims=True))
    return e / e.sum(axis=-1, keepdims=True)


def attention_cases(folder):
    t, s, hq, hk, d = 3, 7, 4, 2, 16
    q, k, v = f32(t, hq, d), f32(s, hk, d), f32(s, hk, d)
    out = np.zeros((t, hq, d))
    for h in range(hq):
        kh = h // (hq // hk)
        scores = q[:, h].astype(np.float64) @ k[:, kh].T / np.sqrt(d)
        for i in range(t):
            scores[i, s - t + i + 1:] = -np.inf
        out[:, h] = softmax64(scores) @ v[:, kh]
    write_case(folder, "causal_attention", q=q, k=k, v=v, expected=out,
               geometry=np.array([t, s, hq, hk, d], dtype=np.float32))


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    matrix_cases(folder)
    elementwise_cases(folder)
    conv1d_cases(folder)
    conv2d_cases(folder)
    batch_norm_case(folder)
    lstm_case(folder)
    rotary_cases(folder)
    attention_cases(folder)
    rounding_cases(folder)


if __name__ == "__main__":
    main()
