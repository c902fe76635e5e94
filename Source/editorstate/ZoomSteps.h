#pragma once

#include <algorithm>
#include <array>

/** The zooms the editor offers, in percent of its 678 x 340 panel: a quarter step at a time from
    its own size to twice that, enough for a 4K screen without a host's or desktop's help. */
namespace ZoomSteps
{
    inline constexpr std::array<int, 5> percents { 100, 125, 150, 175, 200 };
    inline constexpr int standard = percents.front();

    inline constexpr bool isStep (int percent)
    {
        return std::find (percents.begin(), percents.end(), percent) != percents.end();
    }

    /** The step after this zoom, or the largest. */
    inline constexpr int larger (int percent)
    {
        const auto next = std::upper_bound (percents.begin(), percents.end(), percent);
        return next != percents.end() ? *next : percents.back();
    }

    /** The step before this zoom, or the smallest. */
    inline constexpr int smaller (int percent)
    {
        const auto next = std::lower_bound (percents.begin(), percents.end(), percent);
        return next != percents.begin() ? *(next - 1) : percents.front();
    }

    /** The factor by which a zoom scales the panel. */
    inline constexpr float factor (int percent)
    {
        return (float) percent / 100.0f;
    }
}
