#pragma once

#include <QRect>

// The windows keep the sizes of their layout in twips, fifteen to a pixel.
inline constexpr int kTwipsPorPixel = 15;

constexpr int px(int twips)
{
    return twips / kTwipsPorPixel;
}

inline QRect emPixels(int x, int y, int largura, int altura)
{
    return QRect(px(x), px(y), px(largura), px(altura));
}
