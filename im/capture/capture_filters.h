// The two in-place filters of the capture's mosaic and blur strokes, on
// 32-bit pictures whose bytes are B, G, R, A per pixel (QImage::Format_ARGB32
// and ARGB32_Premultiplied on this machine), rows from the top.
//
// GaussianBlur is a recursive Gaussian (Deriche's smoothing form): two
// second-order recursions per direction, so its cost per pixel does not grow
// with sigma. Each pixel's four channels go through it as one vector of four
// floats, either with SSE intrinsics (the vector path) or element by element;
// both give the same pixels. Mosaic fills blocks aligned to the picture's own
// grid with their average colour, or, in the jitter mode, with the whole
// rectangle's average shifted by a pseudo-random amount that depends only on
// the block's position.
//
// Threads: pure functions over the caller's buffers, any thread.
#pragma once

#include <QImage>

#include <cstdint>

namespace dvz_comp {

struct GaussBlurParams
{
    int width = 0;
    int height = 0;
    int stride = 0; // bytes per row
    float sigma = 0;
    const uint8_t *src = nullptr;
    uint8_t *dst = nullptr; // may equal src
};

struct GaussCoefficients
{
    float a0 = 0, a1 = 0, a2 = 0, a3 = 0, b1 = 0, b2 = 0, coefp = 0, coefn = 0;
};

GaussCoefficients ComputeGaussCoefficients(float sigma);

// False only when its buffers cannot be allocated. Pictures of 15 pixels or
// fewer, or one pixel wide or high, are left as they are (true).
bool GaussianBlur(const GaussBlurParams &params, bool useVector);

// The same over a whole 32-bit picture (ARGB32 or its premultiplied form), in place.
bool GaussianBlurImage(QImage &picture, float sigma, bool useVector);

// Fills the rectangle (inclusive edges, clipped to the picture) of a picture
// whose rows are exactly 4 x width bytes.
void Mosaic(int width, int height, int left, int top, int right, int bottom, uint8_t *pixels, int blockWidth,
    int blockHeight, bool jitter);

// 0 without SSE, 1 with SSE only, 2 or more with SSE2 (more for the later
// extensions); 0 on processors other than x86.
int GetSimdLevel();

} // namespace dvz_comp
