/*
 * Blurs a picture and fills it with mosaic blocks, working on raw 32-bit pixels. A blur derives
 * its coefficients from sigma, runs RecursivePass along the rows into a float picture, then down
 * the columns into the destination bytes. The pass is a template over a small set of vector
 * operations, so the SSE and the scalar path share one algorithm. Mosaic walks a rectangle block
 * by block, and picks each colour from the block's own average or from a seeded shift of the
 * rectangle's average. No state is kept between calls.
 */
#include <im/capture/capture_filters.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <emmintrin.h>
#define ORV_CAPTURE_X86 1
#endif

namespace dvz_comp {

// coefp and coefn are the gains of the forward and the backward recursion on a constant input.
// They add up to 1, so a flat area keeps its brightness whatever sigma is.
GaussCoefficients ComputeGaussCoefficients(float sigma)
{
    // Sigma enters as a divisor; the floor of 0.5 keeps zero and negative values out and holds
    // alpha at about 3.39 or less.
    const float s = std::max(sigma, 0.5f);
    const float alpha = static_cast<float>(std::exp(0.527076)) / s;
    const float ema = static_cast<float>(std::exp(-static_cast<double>(alpha)));
    const float ema2 = static_cast<float>(std::exp(-2.0 * static_cast<double>(alpha)));
    GaussCoefficients c;
    c.b1 = -2 * ema;
    c.b2 = ema2;
    const float k = (1 - ema) * (1 - ema) / (1 + 2 * alpha * ema - ema2);
    c.a0 = k;
    c.a1 = k * (alpha - 1) * ema;
    c.a2 = k * (alpha + 1) * ema;
    c.a3 = -k * ema2;
    c.coefp = (c.a0 + c.a1) / (1 + c.b1 + c.b2);
    c.coefn = (c.a2 + c.a3) / (1 + c.b1 + c.b2);
    return c;
}

namespace {

    // Four floats, element by element. The operations keep the vector
    // path's order so that both round alike.
    struct Vec4
    {
        float v[4];
    };

    // Offers the same operations under the same names as SseOps, so that RecursivePass and Blur
    // compile against either. An operation added to one has to be added to the other.
    struct ScalarOps
    {
        using V = Vec4;
        static V Set(float f) { return {{f, f, f, f}}; }
        static V Load(const float *p) { return {{p[0], p[1], p[2], p[3]}}; }
        static void Store(float *p, const V &a) { std::memcpy(p, a.v, sizeof a.v); }
        static V Mul(const V &a, const V &b)
        {
            return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}};
        }
        static V Add(const V &a, const V &b)
        {
            return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
        }
        static V Sub(const V &a, const V &b)
        {
            return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}};
        }
        static V FromBytes(const uint8_t *p)
        {
            return {{float(p[0]), float(p[1]), float(p[2]), float(p[3])}};
        }
    };

#ifdef ORV_CAPTURE_X86
    struct SseOps
    {
        using V = __m128;
        static V Set(float f) { return _mm_set1_ps(f); }
        // The float buffers come from plain new[] and from the stack, which need not give 16-byte
        // alignment; hence the unaligned load and store.
        static V Load(const float *p) { return _mm_loadu_ps(p); }
        static void Store(float *p, const V &a) { _mm_storeu_ps(p, a); }
        static V Mul(const V &a, const V &b) { return _mm_mul_ps(a, b); }
        static V Add(const V &a, const V &b) { return _mm_add_ps(a, b); }
        static V Sub(const V &a, const V &b) { return _mm_sub_ps(a, b); }
        static V FromBytes(const uint8_t *p)
        {
            // Exactly four bytes are read, so the last pixel of a buffer is not overrun.
            // Interleaving with zero twice widens each byte to 32 bits: bytes 10, 20, 30, 40
            // become the floats 10, 20, 30, 40 in that order.
            uint32_t word;
            std::memcpy(&word, p, 4);
            const __m128i zero = _mm_setzero_si128();
            __m128i x = _mm_cvtsi32_si128(static_cast<int>(word));
            x = _mm_unpacklo_epi8(x, zero);
            x = _mm_unpacklo_epi16(x, zero);
            return _mm_cvtepi32_ps(x);
        }
    };
#endif

    // One recursive pass over a line of n four-channel values. in(i) gives
    // the value at i; the results are handed to out(i, value); t holds the
    // causal results (n vectors).
    template <class Ops, class In, class Out>
    void RecursivePass(const GaussCoefficients &c, int n, In in, float *t, Out out)
    {
        using V = typename Ops::V;
        const V a0 = Ops::Set(c.a0), a1 = Ops::Set(c.a1), a2 = Ops::Set(c.a2), a3 = Ops::Set(c.a3);
        const V b1 = Ops::Set(c.b1), b2 = Ops::Set(c.b2);
        // Starts as if the first value had gone on forever before the line: the previous input is
        // in(0) and both previous outputs are its steady result. Starting from zero would darken
        // the picture's edge. n must be at least 1.
        V xp = in(0);
        V yp = Ops::Mul(Ops::Set(c.coefp), xp);
        V yb = yp;
        for (int i = 0; i < n; ++i) {
            const V xc = in(i);
            const V yc = Ops::Sub(
                Ops::Sub(Ops::Add(Ops::Mul(a0, xc), Ops::Mul(a1, xp)), Ops::Mul(b1, yp)), Ops::Mul(b2, yb));
            Ops::Store(t + 4 * i, yc);
            xp = xc;
            yb = yp;
            yp = yc;
        }
        // The backward pass starts the same way from the last value, with the backward gain.
        V xn = in(n - 1);
        V xa = xn;
        V yn = Ops::Mul(Ops::Set(c.coefn), xn);
        V ya = yn;
        for (int i = n - 1; i >= 0; --i) {
            const V xc = in(i);
            // Takes the inputs at i+1 and i+2, not the one at i: the forward pass has already
            // counted the centre through a0. On a flat line of 100 the two passes give coefp x 100
            // and coefn x 100, which sum to 100.
            const V yc = Ops::Sub(
                Ops::Sub(Ops::Add(Ops::Mul(a2, xn), Ops::Mul(a3, xa)), Ops::Mul(b1, yn)), Ops::Mul(b2, ya));
            out(i, Ops::Add(Ops::Load(t + 4 * i), yc));
            xa = xn;
            xn = xc;
            ya = yn;
            yn = yc;
        }
    }

    // Recursive filters overshoot a little at sharp edges; a value past 255
    // must not wrap to a dark byte.
    inline uint8_t ToByte(float value)
    {
        // The cast drops the fraction before the clamp: 254.9 gives 254, 260.7 gives 255 and -3.2
        // gives 0.
        const int v = static_cast<int>(value);
        return static_cast<uint8_t>(std::min(std::max(v, 0), 255));
    }

    // The row pass reads all of src into the float picture before the column pass writes the first
    // byte of dst, which is why dst may equal src. Keeping floats in between avoids rounding
    // twice. line must hold four floats for each pixel of the longer side, and image four for each
    // pixel.
    template <class Ops>
    void Blur(const GaussBlurParams &p, const GaussCoefficients &c, float *line, float *image)
    {
        const int w = p.width;
        const int h = p.height;
        for (int y = 0; y < h; ++y) {
            const uint8_t *row = p.src + static_cast<size_t>(y) * p.stride;
            float *dstRow = image + static_cast<size_t>(y) * w * 4;
            RecursivePass<Ops>(
                c, w, [row](int i) { return Ops::FromBytes(row + 4 * i); }, line,
                [dstRow](int i, const typename Ops::V &v) { Ops::Store(dstRow + 4 * i, v); });
        }
        for (int x = 0; x < w; ++x) {
            const float *column = image + static_cast<size_t>(x) * 4;
            const size_t pitch = static_cast<size_t>(w) * 4;
            uint8_t *dst = p.dst + static_cast<size_t>(x) * 4;
            const int stride = p.stride;
            RecursivePass<Ops>(
                c, h, [column, pitch](int i) { return Ops::Load(column + pitch * i); }, line,
                [dst, stride](int i, const typename Ops::V &v) {
                    // Alpha is filtered along with the rest but not written, so dst keeps the
                    // alpha it had.
                    float f[4];
                    Ops::Store(f, v);
                    uint8_t *px = dst + static_cast<size_t>(i) * stride;
                    px[0] = ToByte(f[0]);
                    px[1] = ToByte(f[1]);
                    px[2] = ToByte(f[2]);
                });
        }
    }

    // The C runtime's generator, kept here so that a mosaic looks the same
    // on every machine.
    struct CrtRandom
    {
        uint32_t state = 1;
        void Seed(uint32_t seed) { state = seed; }
        // Gives 0 to 32767; the state wraps modulo 2^32. Seed 1 draws 41, 18467, 6334, 26500.
        int Draw()
        {
            state = state * 214013u + 2531011u;
            return static_cast<int>((state >> 16) & 0x7fff);
        }
    };

    struct Bgr
    {
        int b = 0x7f, g = 0x7f, r = 0x7f;
    };

    // Samples every step-th column and row from the block's bottom-left pixel.
    Bgr AverageColor(const uint8_t *pixels, int width, int left, int top, int right, int bottom, int step)
    {
        // Both edges are included, so a rectangle that is not empty yields at least one sample,
        // the bottom-left one. With no sample the default grey stays and the division by zero is
        // avoided.
        uint64_t sb = 0, sg = 0, sr = 0, count = 0;
        for (int y = bottom; y >= top; y -= step) {
            const uint8_t *row = pixels + static_cast<size_t>(y) * width * 4;
            for (int x = left; x <= right; x += step) {
                const uint8_t *px = row + 4 * x;
                sb += px[0];
                sg += px[1];
                sr += px[2];
                ++count;
            }
        }
        Bgr c;
        if (count) {
            c.b = static_cast<int>(sb / count);
            c.g = static_cast<int>(sg / count);
            c.r = static_cast<int>(sr / count);
        }
        return c;
    }

    // Gives the same colour for the same base and seed, so a block does not flicker when it is
    // painted again. If the low byte of the first draw is 128 or more, the generator is seeded
    // anew from its second draw.
    Bgr JitterColor(const Bgr &base, uint32_t seed)
    {
        CrtRandom rng;
        rng.Seed(seed);
        const int r = rng.Draw();
        if (r % 256 >= 128)
            rng.Seed(static_cast<uint32_t>(rng.Draw()));
        Bgr c = base;
        // Three quarters of the base plus 0 to 21.25, so a channel of 255 ends at 212 at most and
        // needs no clamp. The channels draw in the order b, g, r: base 100 with seed 1 gives 86,
        // 79 and 92.
        for (int *channel : {&c.b, &c.g, &c.r})
            *channel = static_cast<int>((rng.Draw() * 85.0 / 32767.0 + 3.0 * *channel) * 0.25);
        return c;
    }

    // The snapshot is shown as a picture with alpha: its blocks stay opaque.
    void FillBlock(uint8_t *pixels, int width, int left, int top, int right, int bottom, const Bgr &c)
    {
        for (int y = top; y <= bottom; ++y) {
            uint8_t *px = pixels + (static_cast<size_t>(y) * width + left) * 4;
            for (int x = left; x <= right; ++x, px += 4) {
                px[0] = static_cast<uint8_t>(c.b);
                px[1] = static_cast<uint8_t>(c.g);
                px[2] = static_cast<uint8_t>(c.r);
                px[3] = 0xff;
            }
        }
    }

} // namespace

bool GaussianBlur(const GaussBlurParams &params, bool useVector)
{
    const int w = params.width;
    const int h = params.height;
    if (w * h <= 15 || w <= 1 || h <= 1)
        return true;
    // Sized by the longer side because the row and the column pass share this one buffer.
    const size_t lineFloats = (static_cast<size_t>(std::max(w, h)) + 16) * 16;
    std::unique_ptr<float[]> line(new (std::nothrow) float[lineFloats]);
    if (!line)
        return false;
    const size_t imageFloats = (static_cast<size_t>(w) * h + 4) * 4;
    std::unique_ptr<float[]> image(new (std::nothrow) float[imageFloats]);
    if (!image) {
        std::fputs("memory alloc error\r\n", stdout);
        return false;
    }
    const GaussCoefficients c = ComputeGaussCoefficients(params.sigma);
#ifdef ORV_CAPTURE_X86
    // The caller decides whether the processor can run this path; GetSimdLevel reports 2 or more
    // when it has SSE2.
    if (useVector) {
        Blur<SseOps>(params, c, line.get(), image.get());
        return true;
    }
#else
    (void)useVector;
#endif
    Blur<ScalarOps>(params, c, line.get(), image.get());
    return true;
}

bool GaussianBlurImage(QImage &picture, float sigma, bool useVector)
{
    if (picture.depth() != 32)
        return false;
    GaussBlurParams params;
    params.width = picture.width();
    params.height = picture.height();
    params.stride = picture.bytesPerLine();
    params.sigma = sigma;
    // constBits does not detach, bits does. If the picture shares its pixels, src goes on reading
    // the shared data, which the other holder keeps alive, while dst is the new copy with the same
    // contents.
    params.src = picture.constBits();
    params.dst = picture.bits();
    return GaussianBlur(params, useVector);
}

void Mosaic(int width, int height, int left, int top, int right, int bottom, uint8_t *pixels, int blockWidth,
    int blockHeight, bool jitter)
{
    // Clipped before the emptiness test, so a rectangle wholly outside the picture ends up
    // inverted and is dropped.
    right = std::min(right, width - 1);
    bottom = std::min(bottom, height - 1);
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (!pixels || blockWidth <= 0 || blockHeight <= 0 || left > right || top > bottom)
        return;
    // Blocks up to 10 x 10 are averaged over every pixel; 12 x 12 reads every second column and
    // row, a quarter of the pixels.
    const int step = blockWidth + blockHeight <= 20 ? 1 : 2;
    // Averaged once before the first block is filled; later the rectangle would already hold
    // mosaic colours.
    Bgr base;
    if (jitter)
        base = AverageColor(pixels, width, left, top, right, bottom, step);
    for (int y = top; y <= bottom;) {
        // The first band ends at the next grid line: with blocks 10 high and y = 7 it is 3 rows,
        // and the next starts at 10. Overlapping strokes therefore meet on the same grid.
        const int band = std::min(bottom - y + 1, blockHeight - y % blockHeight);
        for (int x = left; x <= right;) {
            const int block = std::min(right - x + 1, blockWidth - x % blockWidth);
            const int x2 = x + block - 1;
            const int y2 = y + band - 1;
            // The seed is the index of the block's bottom-left pixel with rows counted from the
            // bottom. In a 200 x 100 picture, a block at x = 20, y = 0 with 10 rows gives 90 x 200
            // + 20 = 18020.
            const Bgr colour = jitter
                ? JitterColor(base, static_cast<uint32_t>((height - y - band) * width + x))
                : AverageColor(pixels, width, x, y, x2, y2, step);
            FillBlock(pixels, width, x, y, x2, y2, colour);
            x += block;
        }
        y += band;
    }
}

// Each test assumes that the earlier ones passed, so the level stops at the first extension that
// is absent, even if a later one is reported.
int GetSimdLevel()
{
#ifdef ORV_CAPTURE_X86
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return 0;
    if (!(edx & (1u << 25)))
        return 0;
    if (!(edx & (1u << 26)))
        return 1;
    if (!(ecx & 1u))
        return 2; // SSE2
    if (!(ecx & (1u << 9)))
        return 3; // SSE3
    if (!(ecx & (1u << 19)))
        return 4; // SSSE3
    if (!(ecx & (1u << 20)))
        return 5; // SSE4.1
    return 6; // SSE4.2
#else
    return 0;
#endif
}

} // namespace dvz_comp
