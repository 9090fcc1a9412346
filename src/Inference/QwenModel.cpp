#include "Inference/QwenModel.h"

#include "Inference/Attention.h"
#include "Inference/ElementwiseOps.h"
#include "Inference/MatrixProducts.h"
#include "Inference/ModelFileError.h"
#include "Inference/Normalization.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace tessary::inference {

// Finds the tensors of each module in the shards, checks their types and shapes against the config and
// remembers every name it used, so tensors nobody asked for can be refused.
class QwenWeightBinder {
public:
    QwenWeightBinder(const QwenConfig& config, const SafetensorsShards& shards)
        : m_config(config)
        , m_shards(shards)
    {
    }

    // The matrix of module `path` (rows × cols): packed when `<path>.scales` exists, else dense.
    Tensor linear(const std::string& path, std::int64_t rows, std::int64_t cols)
    {
        const Tensor& weight = take(path + ".weight");
        if (m_shards.find(path + ".scales") == nullptr)
            return dense(path + ".weight", weight, rows, cols);
        const auto quant = m_config.quantFor(path);
        if (!quant)
            throw ModelFileError(
                "tensor '" + path + ".scales'", "belongs to a module the config keeps dense");
        const Tensor& scales = take(path + ".scales");
        const Tensor& biases = take(path + ".biases");
        if (weight.type() != ElementType::U32 || weight.rank() != 2 || weight.dim(0) != rows
            || weight.dim(1) * (32 / quant->bits) != cols)
            throw misshaped(path + ".weight", rows, cols * quant->bits / 32);
        try {
            return Tensor::affine(weight, scales, biases, quant->bits, quant->groupSize);
        } catch (const ModelFileError& error) {
            throw ModelFileError(
                "tensor '" + path + ".scales'", "does not fit its weight: " + error.message());
        }
    }

    // A norm's weights as f32.
    std::vector<float> norm(const std::string& path, std::int64_t size)
    {
        const Tensor& weight = dense(path + ".weight", take(path + ".weight"), 1, size);
        std::vector<float> values(static_cast<std::size_t>(size));
        dequantizeRow(weight, 0, values.data());
        return values;
    }

    // Every tensor of the shards that no module took, but those `ignored` accepts.
    void refuseUnknown(bool ignoreHead) const
    {
        for (const SafetensorsFile& file : m_shards.files()) {
            for (const auto& [name, tensor] : file.tensors()) {
                if (m_used.contains(name) || (ignoreHead && name.starts_with("lm_head.")))
                    continue;
                throw ModelFileError("tensor '" + name + "'", "is not part of a Qwen3 model");
            }
        }
    }

private:
    const Tensor& take(const std::string& name)
    {
        m_used.insert(name);
        return m_shards.tensor(name);
    }

    static Tensor dense(const std::string& name, const Tensor& weight, std::int64_t rows, std::int64_t cols)
    {
        if (weight.type() != ElementType::F32 && weight.type() != ElementType::F16
            && weight.type() != ElementType::BF16)
            throw ModelFileError("tensor '" + name + "'", "is neither quantised nor F32, F16 or BF16");
        const bool vector = rows == 1 && weight.rank() == 1 && weight.dim(0) == cols;
        if (!vector && (weight.rank() != 2 || weight.dim(0) != rows || weight.dim(1) != cols))
            throw misshaped(name, rows, cols);
        return weight;
    }

    static ModelFileError misshaped(const std::string& name, std::int64_t rows, std::int64_t cols)
    {
        return ModelFileError("tensor '" + name + "'",
            "does not have the shape [" + std::to_string(rows) + ", " + std::to_string(cols) + "]");
    }

    const QwenConfig& m_config;
    const SafetensorsShards& m_shards;
    std::set<std::string, std::less<>> m_used;
};

namespace {

// The head size, once the first layer's query norm has it: the rotary table is sized by it, so it is checked
// against the tensors before that table is built.
std::int64_t qwenCheckedHeadDim(const QwenConfig& config, const SafetensorsShards& shards)
{
    const std::string name = "model.layers.0.self_attn.q_norm.weight";
    const Tensor& norm = shards.tensor(name);
    if (norm.rank() < 1 || norm.elementCount() != config.headDim
        || norm.dim(norm.rank() - 1) != config.headDim)
        throw ModelFileError("tensor '" + name + "'",
            "does not have the shape [" + std::to_string(config.headDim) + "] that head_dim gives");
    return config.headDim;
}

constexpr std::int64_t gatingGrain = 1024;
// Token rows one thread takes at least in the steps that go row by row (norms, rotation, residual adds): a
// prompt's rows are split over the pool, a decode step's one row stays on the calling thread.
constexpr std::int64_t tokenGrain = 8;
// Positions of the key-value cache one thread reads back at least: the f16 cache is read in full for every
// layer and token, and a few dozen positions already take longer than handing them to the pool.
constexpr std::int64_t cacheReadGrain = 16;

std::vector<std::filesystem::path> qwenWeightFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".safetensors" && entry.is_regular_file())
            files.push_back(entry.path());
    }
    if (error)
        throw ModelFileError(folder.filename().string(), "cannot be listed");
    if (files.empty())
        throw ModelFileError(folder.filename().string(), "holds no .safetensors file");
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

// Left uninitialised: every product and step writes all of a buffer before it is read.
struct QwenModel::LayerBuffers {
    LayerBuffers(const QwenConfig& c, std::int64_t tokens, std::int64_t keyLength)
        : normed(buffer(tokens * c.hiddenSize))
        , queries(buffer(tokens * c.heads * c.headDim))
        , keys(buffer(tokens * c.kvHeads * c.headDim))
        , values(buffer(tokens * c.kvHeads * c.headDim))
        , cachedKeys(buffer(keyLength * c.kvHeads * c.headDim))
        , cachedValues(buffer(keyLength * c.kvHeads * c.headDim))
        , attended(buffer(tokens * c.heads * c.headDim))
        , projected(buffer(tokens * c.hiddenSize))
        , gate(buffer(tokens * c.intermediateSize))
        , up(buffer(tokens * c.intermediateSize))
    {
    }

    static std::unique_ptr<float[]> buffer(std::int64_t size)
    {
        return std::make_unique_for_overwrite<float[]>(std::size_t(size));
    }

    std::unique_ptr<float[]> normed;
    std::unique_ptr<float[]> queries;
    std::unique_ptr<float[]> keys;
    std::unique_ptr<float[]> values;
    std::unique_ptr<float[]> cachedKeys;
    std::unique_ptr<float[]> cachedValues;
    std::unique_ptr<float[]> attended;
    std::unique_ptr<float[]> projected;
    std::unique_ptr<float[]> gate;
    std::unique_ptr<float[]> up;
};

std::shared_ptr<const QwenModel> QwenModel::load(const std::filesystem::path& folder, ThreadPool& pool,
    ActivationPrecision precision, ActivationPrecision promptPrecision)
{
    QwenConfig config = QwenConfig::fromFile(folder / "config.json");
    SafetensorsShards shards(qwenWeightFiles(folder));
    return std::shared_ptr<const QwenModel>(
        new QwenModel(std::move(config), std::move(shards), pool, precision, promptPrecision));
}

QwenModel::QwenModel(QwenConfig config, SafetensorsShards shards, ThreadPool& pool,
    ActivationPrecision precision, ActivationPrecision promptPrecision)
    : m_config(std::move(config))
    , m_shards(std::move(shards))
    , m_pool(pool)
    , m_precision(precision)
    , m_promptPrecision(promptPrecision)
    , m_rope(qwenCheckedHeadDim(m_config, m_shards), float(m_config.ropeTheta))
{
    const QwenConfig& c = m_config;
    QwenWeightBinder bind(c, m_shards);
    const std::int64_t queryWidth = c.heads * c.headDim;
    const std::int64_t keyWidth = c.kvHeads * c.headDim;
    m_embedding = bind.linear("model.embed_tokens", c.vocabSize, c.hiddenSize);
    for (std::int64_t i = 0; i < c.layers; ++i) {
        const std::string p = "model.layers." + std::to_string(i);
        Layer layer;
        layer.inputNorm = bind.norm(p + ".input_layernorm", c.hiddenSize);
        layer.postAttentionNorm = bind.norm(p + ".post_attention_layernorm", c.hiddenSize);
        layer.queryNorm = bind.norm(p + ".self_attn.q_norm", c.headDim);
        layer.keyNorm = bind.norm(p + ".self_attn.k_norm", c.headDim);
        layer.query = bind.linear(p + ".self_attn.q_proj", queryWidth, c.hiddenSize);
        layer.key = bind.linear(p + ".self_attn.k_proj", keyWidth, c.hiddenSize);
        layer.value = bind.linear(p + ".self_attn.v_proj", keyWidth, c.hiddenSize);
        layer.output = bind.linear(p + ".self_attn.o_proj", c.hiddenSize, queryWidth);
        layer.gate = bind.linear(p + ".mlp.gate_proj", c.intermediateSize, c.hiddenSize);
        layer.up = bind.linear(p + ".mlp.up_proj", c.intermediateSize, c.hiddenSize);
        layer.down = bind.linear(p + ".mlp.down_proj", c.hiddenSize, c.intermediateSize);
        m_layers.push_back(std::move(layer));
    }
    m_finalNorm = bind.norm("model.norm", c.hiddenSize);
    m_head = c.tieWordEmbeddings ? m_embedding : bind.linear("lm_head", c.vocabSize, c.hiddenSize);
    bind.refuseUnknown(c.tieWordEmbeddings);
}

std::vector<KVCache> QwenModel::newCache() const
{
    return std::vector<KVCache>(std::size_t(m_config.layers), KVCache(m_config.kvHeads, m_config.headDim));
}

std::vector<float> QwenModel::forward(
    std::span<const std::int32_t> tokens, std::span<KVCache* const> caches, std::int64_t logitRows) const
{
    return run(tokens, caches, logitRows, m_precision);
}

void QwenModel::prefill(std::span<const std::int32_t> tokens, std::span<KVCache* const> caches) const
{
    run(tokens, caches, 0, m_promptPrecision);
}

std::vector<float> QwenModel::run(std::span<const std::int32_t> tokens, std::span<KVCache* const> caches,
    std::int64_t logitRows, ActivationPrecision precision) const
{
    const QwenConfig& c = m_config;
    if (std::int64_t(caches.size()) != c.layers)
        throw std::invalid_argument("a forward pass needs one cache per layer");
    const auto count = std::int64_t(tokens.size());
    logitRows = std::clamp<std::int64_t>(logitRows, 0, count);
    std::vector<float> x(std::size_t(count * c.hiddenSize));
    for (std::int64_t t = 0; t < count; ++t) {
        const std::int32_t id = tokens[std::size_t(t)];
        if (id < 0 || id >= c.vocabSize)
            throw std::invalid_argument("token id " + std::to_string(id) + " is outside the vocabulary");
        dequantizeRow(m_embedding, id, x.data() + t * c.hiddenSize);
    }
    LayerBuffers buffers(c, count, caches.front()->length() + count);
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        runLayer(m_layers[i], *caches[i], x.data(), count, precision, buffers);
    if (logitRows == 0)
        return {};
    const float* last = x.data() + (count - logitRows) * c.hiddenSize;
    std::vector<float> normed(std::size_t(logitRows * c.hiddenSize));
    rmsNorm(last, m_finalNorm.data(), normed.data(), logitRows, c.hiddenSize, float(c.rmsNormEps));
    std::vector<float> logits(std::size_t(logitRows * c.vocabSize));
    matMul(m_head, normed.data(), logitRows, logits.data(), m_pool, dispatchedKernels(), precision);
    return logits;
}

void QwenModel::runLayer(const Layer& layer, KVCache& cache, float* x, std::int64_t tokens,
    ActivationPrecision precision, LayerBuffers& buffers) const
{
    const QwenConfig& c = m_config;
    const auto eps = float(c.rmsNormEps);
    const std::int64_t queryWidth = c.heads * c.headDim;
    const std::int64_t keyWidth = c.kvHeads * c.headDim;
    const std::int64_t start = cache.length();

    float* const h = buffers.normed.get();
    forTokens(tokens, [&](std::int64_t begin, std::int64_t end) {
        rmsNorm(x + begin * c.hiddenSize, layer.inputNorm.data(), h + begin * c.hiddenSize, end - begin,
            c.hiddenSize, eps);
    });
    float* const q = buffers.queries.get();
    float* const k = buffers.keys.get();
    float* const v = buffers.values.get();
    const Tensor* const projections[] = { &layer.query, &layer.key, &layer.value };
    float* const projected[] = { q, k, v };
    matMulEach(projections, h, tokens, projected, m_pool, dispatchedKernels(), precision);
    forTokens(tokens, [&](std::int64_t begin, std::int64_t end) {
        float* queries = q + begin * queryWidth;
        float* keys = k + begin * keyWidth;
        rmsNorm(queries, layer.queryNorm.data(), queries, (end - begin) * c.heads, c.headDim, eps);
        rmsNorm(keys, layer.keyNorm.data(), keys, (end - begin) * c.kvHeads, c.headDim, eps);
        m_rope.apply(queries, end - begin, c.heads, c.headDim, start + begin);
        m_rope.apply(keys, end - begin, c.kvHeads, c.headDim, start + begin);
    });
    cache.append(k, v, tokens);

    const std::int64_t keyLength = cache.length();
    float* const keys = buffers.cachedKeys.get();
    float* const values = buffers.cachedValues.get();
    m_pool.parallelFor(keyLength, cacheReadGrain, [&](std::int64_t begin, std::int64_t end) {
        cache.read(begin, end, keys + begin * keyWidth, values + begin * keyWidth);
    });
    float* const attended = buffers.attended.get();
    causalAttention(q, keys, values, attended,
        AttentionShape { tokens, keyLength, c.heads, c.kvHeads, c.headDim }, m_pool);
    matMul(layer.output, attended, tokens, h, m_pool, dispatchedKernels(), precision);
    runMlp(layer, x, h, tokens, precision, buffers);
}

void QwenModel::runMlp(const Layer& layer, float* x, const float* attended, std::int64_t tokens,
    ActivationPrecision precision, LayerBuffers& buffers) const
{
    const QwenConfig& c = m_config;
    float* const h = buffers.projected.get();
    forTokens(tokens, [&](std::int64_t begin, std::int64_t end) {
        float* rows = x + begin * c.hiddenSize;
        add(rows, attended + begin * c.hiddenSize, rows, (end - begin) * c.hiddenSize);
        rmsNorm(rows, layer.postAttentionNorm.data(), h + begin * c.hiddenSize, end - begin, c.hiddenSize,
            float(c.rmsNormEps));
    });
    float* const gate = buffers.gate.get();
    float* const up = buffers.up.get();
    const Tensor* const projections[] = { &layer.gate, &layer.up };
    float* const projected[] = { gate, up };
    matMulEach(projections, h, tokens, projected, m_pool, dispatchedKernels(), precision);
    // The gate's exponentials would otherwise be the longest stretch of a decode step on one thread.
    m_pool.parallelFor(tokens * c.intermediateSize, gatingGrain, [&](std::int64_t begin, std::int64_t end) {
        silu(gate + begin, gate + begin, end - begin);
        mul(gate + begin, up + begin, gate + begin, end - begin);
    });
    matMul(layer.down, gate, tokens, h, m_pool, dispatchedKernels(), precision);
    forTokens(tokens, [&](std::int64_t begin, std::int64_t end) {
        add(x + begin * c.hiddenSize, h + begin * c.hiddenSize, x + begin * c.hiddenSize,
            (end - begin) * c.hiddenSize);
    });
}

void QwenModel::forTokens(
    std::int64_t tokens, const std::function<void(std::int64_t begin, std::int64_t end)>& body) const
{
    m_pool.parallelFor(tokens, tokenGrain, body);
}

} // namespace tessary::inference
