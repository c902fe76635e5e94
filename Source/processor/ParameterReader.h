#pragma once

#include <atomic>
#include <cmath>

/** Reads one parameter's raw value for the audio thread, with one atomic load. A host may send a
    NaN or an infinity, which the framework's parameters keep as they come: in the engines it
    would stop the modulator clock for good, and in the oversampling choice it would index past
    the table of factors. Such a value reads as the last finite one instead. */
class ParameterReader
{
public:
    void attach (std::atomic<float>* rawValue) noexcept
    {
        raw = rawValue;
        lastFinite = std::isfinite (raw->load()) ? raw->load() : 0.0f;
    }

    /** From any thread: the raw value, or the fallback while it is no finite number. */
    float peek (float fallback) const noexcept
    {
        const auto value = raw->load();
        return std::isfinite (value) ? value : fallback;
    }

    float load() noexcept
    {
        const auto value = raw->load();

        if (std::isfinite (value))
            lastFinite = value;

        return lastFinite;
    }

private:
    std::atomic<float>* raw = nullptr;
    float lastFinite = 0.0f;
};
