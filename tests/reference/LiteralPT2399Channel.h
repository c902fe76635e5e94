#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "maths/PortableMaths.h"

/** A deliberately plain second implementation of the PT2399 channel, written operation by operation in the
    order the model is defined, with no restructuring for speed. The production engine must give
    bit-identical output; this copy is what keeps it exact when it is made faster. Share no code
    with the production engine.

    The clock moves. The delay setting gives a target clock, toward which the channel's base clock
    glides as a one-pole in hertz with the glide time as its time constant (no glide: it jumps).
    A modulation multiplies the base clock by 2 to the power of depth cents times m / 1200, where m,
    from -1 to 1, is a shape of the modulation's phase. Every 16 samples since prepare (a control
    point) the channel works out m there and 16 samples on, and the factor moves from the one to the
    other in a straight line, sample by sample; the demodulator's coefficient is worked out again
    there for the clock at that point, so that its corner stays put. The right channel (channel 1)
    runs behind the left by the spread: its phase lags by spread / 360 for the periodic shapes, and
    its random walks are the left's blended with walks of its own, wholly its own at 180 degrees. */
class LiteralPT2399Channel
{
public:
    explicit LiteralPT2399Channel (int factor, int channelIndex = 0) : oversamplingFactor (factor), channel (channelIndex) {}

    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        updateInputFilters();
        dcBlockerCoefficient = 1.0f - 62.831856f / (float) sampleRate;
        delayLengthBits = oversamplingFactor * 44000;
        delayMemory.assign ((size_t) ((delayLengthBits + 31) / 32), 0u);
        writePosition = 0;
        // The clock starts still, at its target, and the modulation from its start.
        updateGlideCoefficient();
        modFactor = 1.0;
        modIncrement = 0.0;
        lfoCycles = 0.0;
        controlCountdown = 0;
        for (int w = 0; w < 4; ++w)
        {
            walks[w].state = walkSeeds[w];
            walks[w].targets.assign (1, 0.0);
        }
        updateClock();
        glideClockHz = targetClockHz;
        clockHz = glideClockHz;
        updateDemodCoefficient();
        updateFeedbackHpfCoefficient();
        updateFeedbackLpfCoefficient();

        integrator1 = 0.0f;
        integrator2 = 0.0f;
        clockPhase = 0.0;
        lastBit = 0;
        // The line starts holding what the modulator gives for silence, 1 0 1 0 ... from bit 0, so
        // that its first pass reads back as silence.
        std::fill (delayMemory.begin(), delayMemory.end(), 0u);
        for (int p = 0; p < delayLengthBits; p = p + 2)
            delayMemory[(size_t) (p / 32)] = delayMemory[(size_t) (p / 32)] | (1u << (p % 32));
        writePosition = 0;
        demodState = 0.0f;
        preFilter.reset();
        outputFilter.reset();
        preSmootherState = 0.0f;
        dcBlockerLastInput = 0.0f;
        dcBlockerLastOutput = 0.0f;
        feedbackSignal = 0.0f;
        lastDriven = 0.0f;
        feedbackHpfLastInput = 0.0f;
        feedbackHpfLastOutput = 0.0f;
        feedbackLpfState = 0.0f;
        noiseState = 0x12345678u;
    }

    /** The clock's motion; once per block, with setParameters. */
    void setClockMotion (float rateHz, float depthCents, int shape, float spreadDegrees, float glideMs)
    {
        modRate = clampTo (rateHz, 0.05f, 10.0f);
        modDepth = clampTo (depthCents, 0.0f, 100.0f);
        modShape = shape;
        if (modShape < 0)
            modShape = 0;
        if (modShape > 3)
            modShape = 3;
        modSpread = clampTo (spreadDegrees, 0.0f, 180.0f);
        glideMs = clampTo (glideMs, 0.0f, 2000.0f);
        glideTime = glideMs;
        updateGlideCoefficient();
        if (glideCoefficient == 0.0)
            glideClockHz = targetClockHz;
    }

    void setParameters (float brightness, bool boost, float newFeedbackHpfHz, float newRpin6, float newFeedback, float newC3, float newC6)
    {
        float b = brightness;
        if (b < 0.0f)
            b = 0.0f;
        if (b > 1.0f)
            b = 1.0f;
        toneCutoffHz = powf (2.0f, b) * 7000.0f;
        demodCornerConstant = powf (1.1363636f, b) * 220000.0f;
        boostOff = ! boost;
        updateInputFilters();
        feedbackHpfHz = clampTo (newFeedbackHpfHz, 10.0f, 440.0f);
        updateFeedbackHpfCoefficient();
        rpin6 = clampTo (newRpin6, 0.5f, 100.0f);
        feedback = clampTo (newFeedback, 0.0f, 2.0f);
        c3 = clampTo (newC3, 22.0f, 150.0f);
        integratorGain = 100.0f / c3;
        c6 = clampTo (newC6, 22.0f, 150.0f);
        updateClock();
        // A moving clock takes a new coefficient at its control points only, so that where a
        // block starts changes nothing.
        if (clockIsStill())
            updateDemodCoefficient();
    }

    /** The low-pass in the feedback loop: a one-pole from 800 Hz up, off at 20 kHz and above. */
    void setFeedbackLowPass (float cornerHz)
    {
        feedbackLpfHz = clampTo (cornerHz, 800.0f, 20000.0f);
        updateFeedbackLpfCoefficient();
    }

    bool clockIsStill() const { return modDepth <= 0.0f && modFactor == 1.0 && modIncrement == 0.0 && glideClockHz == targetClockHz; }

    /** What this channel feeds back: its feedback signal, low-passed, scaled by the feedback. It
        goes into the channel's own next input, or, when two channels cross, into the other's. */
    float feedbackTap() const { return feedback * feedbackLpfState; }

    float processSample (float x) { return processSample (x, feedbackTap()); }

    /** Two channels side by side, sample by sample, each taking the other's feedback tap. */
    static void processCrossed (LiteralPT2399Channel& left, float& l, LiteralPT2399Channel& right, float& r)
    {
        float leftTap = left.feedbackTap();
        float rightTap = right.feedbackTap();
        l = left.processSample (l, rightTap);
        r = right.processSample (r, leftTap);
    }

    /** One sample, its input taking the given feedback tap. */
    float processSample (float x, float tap)
    {
        float s = x + tap;
        s = preFilter.processSample (s);
        preSmootherState = (s - preSmootherState) * preSmootherCoefficient + preSmootherState;
        float k = drive;
        if (k < 0.001f)
            k = 0.001f;
        float driven = PortableMaths::tanh (preSmootherState * k) / k;
        if (controlCountdown == 0)
        {
            startControlPeriod();
            controlCountdown = 16;
        }
        controlCountdown = controlCountdown - 1;

        glideClockHz = glideClockHz + (targetClockHz - glideClockHz) * glideCoefficient;
        if (std::abs (targetClockHz - glideClockHz) < targetClockHz * 1.0e-9)
            glideClockHz = targetClockHz;
        clockHz = glideClockHz * modFactor;

        double ratio = clockHz / sampleRate;
        clockPhase = clockPhase + ratio;

        float demodulated;

        if (clockPhase < 1.0)
        {
            lastDriven = driven;
            demodulated = demodState;
        }
        else
        {
            int n = 0;
            float sum = 0.0f;

            while (clockPhase >= 1.0)
            {
                clockPhase = clockPhase - 1.0;

                float w = (float) (1.0 - clockPhase / ratio);
                if (w < 0.0f)
                    w = 0.0f;
                if (w > 1.0f)
                    w = 1.0f;
                float in = (driven - lastDriven) * w + lastDriven;

                float f;
                if (lastBit == 1)
                    f = 0.7f;
                else
                    f = -0.7f;

                uint32_t r1 = drawNoise();
                uint32_t r2 = drawNoise();
                float noise = ((float) (int32_t) r1 * 4.656612873077393e-10f + (float) (int32_t) r2 * 4.656612873077393e-10f) * 0.5f
                    * 0.02f;

                integrator1 = ((noise + (in * modulatorGain - f)) * 0.8f * integratorGain + integrator1) * 0.9995f;
                integrator2 = (integrator1 * 0.4f + integrator2) * 0.999f;
                if (integrator2 >= 0.0f)
                    lastBit = 1;
                else
                    lastBit = 0;

                int word = writePosition / 32;
                int bit = writePosition % 32;
                int old = (int) ((delayMemory[(size_t) word] >> bit) & 1u);
                if (lastBit == 1)
                    delayMemory[(size_t) word] = delayMemory[(size_t) word] | (1u << bit);
                else
                    delayMemory[(size_t) word] = delayMemory[(size_t) word] & ~(1u << bit);
                writePosition = writePosition + 1;
                if (writePosition == delayLengthBits)
                    writePosition = 0;

                float level;
                if (old == 1)
                    level = 0.7f;
                else
                    level = -0.7f;
                demodState = (level - demodState) * demodCoefficient + demodState;
                sum = sum + demodState;
                n = n + 1;
            }

            lastDriven = driven;
            demodulated = sum / (float) n;
        }

        float y = outputFilter.processSample (demodulated);
        float dc = dcBlockerCoefficient * dcBlockerLastOutput + (y - dcBlockerLastInput);
        dcBlockerLastInput = y;
        dcBlockerLastOutput = dc;
        float h = dc * feedbackNormalisation;
        feedbackSignal = (h + feedbackHpfLastOutput - feedbackHpfLastInput) * feedbackHpfCoefficient;
        feedbackHpfLastInput = h;
        feedbackHpfLastOutput = feedbackSignal;
        // Off, the low-pass is skipped and its state follows the signal, from which it starts when
        // switched on.
        if (feedbackLpfHz < 20000.0f)
            feedbackLpfState = (feedbackSignal - feedbackLpfState) * feedbackLpfCoefficient + feedbackLpfState;
        else
            feedbackLpfState = feedbackSignal;

        modFactor = modFactor + modIncrement;
        return dc * outputGain;
    }

private:
    /** A second-order low-pass as JUCE's IIR filter designs and runs it (makeLowPass, then
        processSample at order 2), operation by operation. Its a0 is 1. */
    struct LowPass
    {
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float state1 = 0.0f, state2 = 0.0f;

        void design (double sampleRate, float frequency, float q)
        {
            float n = 1.0f / PortableMaths::tan (3.14159265358979323846f * frequency / (float) sampleRate);
            float nSquared = n * n;
            float invQ = 1.0f / q;
            float c1 = 1.0f / (1.0f + invQ * n + nSquared);
            b0 = c1;
            b1 = c1 * 2.0f;
            b2 = c1;
            a1 = c1 * 2.0f * (1.0f - nSquared);
            a2 = c1 * (1.0f - invQ * n + nSquared);
        }

        float processSample (float x)
        {
            float y = b0 * x + state1;
            state1 = b1 * x - a1 * y + state2;
            state2 = b2 * x - a2 * y;
            return y;
        }

        void reset()
        {
            state1 = 0.0f;
            state2 = 0.0f;
        }
    };

    void updateGlideCoefficient()
    {
        if (glideTime <= 0.0f)
            glideCoefficient = 0.0;
        else
            glideCoefficient = 1.0 - PortableMaths::exp (-1000.0 / ((double) glideTime * sampleRate));
    }

    void startControlPeriod()
    {
        double cycles = (double) modRate * 16.0 / sampleRate;
        double m0 = modulationAt (lfoCycles);
        double m1 = modulationAt (lfoCycles + cycles);
        modFactor = PortableMaths::exp2 ((double) modDepth * m0 / 1200.0);
        modIncrement = (PortableMaths::exp2 ((double) modDepth * m1 / 1200.0) - modFactor) / 16.0;
        lfoCycles = lfoCycles + cycles;

        clockHz = glideClockHz * modFactor;
        updateDemodCoefficient();
    }

    /** The modulation's shape, from -1 to 1, at so many cycles of its phase. */
    double modulationAt (double cycles)
    {
        double lag = 0.0;
        double own = 0.0;
        if (channel == 1)
        {
            lag = (double) modSpread / 360.0;
            own = (double) modSpread / 180.0;
        }

        if (modShape == 0)
            return PortableMaths::sin (6.283185307179586 * (cycles - lag));

        if (modShape == 1)
        {
            double x = cycles - lag;
            double f = x - std::floor (x);
            if (f < 0.25)
                return 4.0 * f;
            if (f < 0.75)
                return 2.0 - 4.0 * f;
            return 4.0 * f - 4.0;
        }

        if (modShape == 2)
            return blendWalks (walkValue (walks[0], cycles), walkValue (walks[1], cycles), own);

        double wow = PortableMaths::sin (6.283185307179586 * (cycles - lag));
        double flutter = blendWalks (walkValue (walks[2], cycles * 5.3), walkValue (walks[3], cycles * 5.3), own);
        return 0.75 * wow + 0.25 * flutter;
    }

    /** The left's walk and the channel's own, the own one's share growing from none to all. */
    static double blendWalks (double shared, double ownWalk, double own)
    {
        return shared * PortableMaths::cos (own * 1.5707963267948966) + ownWalk * PortableMaths::sin (own * 1.5707963267948966);
    }

    struct Walk
    {
        uint32_t state = 0;
        std::vector<double> targets;
    };

    /** A random walk, a new target each cycle, eased from each target to the next with a half cosine. */
    double walkValue (Walk& walk, double cycles)
    {
        double n = std::floor (cycles);
        double f = cycles - n;
        double a = walkTarget (walk, (size_t) n);
        double b = walkTarget (walk, (size_t) n + 1);
        return a + (b - a) * (1.0 - PortableMaths::cos (3.141592653589793 * f)) * 0.5;
    }

    /** The walk starts at 0 and moves by up to 0.6 either way each cycle, turned back at -1 and 1. */
    double walkTarget (Walk& walk, size_t n)
    {
        while (walk.targets.size() <= n)
        {
            uint32_t v = walk.state;
            v = v ^ (v << 13);
            v = v ^ (v >> 17);
            v = v ^ (v << 5);
            walk.state = v;
            double u = (double) (int32_t) v * 4.656612873077393e-10;
            double next = walk.targets.back() + 0.6 * u;
            if (next > 1.0)
                next = 2.0 - next;
            if (next < -1.0)
                next = -2.0 - next;
            walk.targets.push_back (next);
        }
        return walk.targets[n];
    }

    static float clampTo (float v, float lo, float hi)
    {
        if (v < lo)
            return lo;
        if (v > hi)
            return hi;
        return v;
    }

    uint32_t drawNoise()
    {
        uint32_t v = noiseState;
        v = v ^ (v << 13);
        v = v ^ (v >> 17);
        v = v ^ (v << 5);
        noiseState = v;
        return v;
    }

    // A corner near Nyquist would make the low-pass unstable: the corners stop at 0.45 of the sample rate.
    float lowPassCorner()
    {
        float corner = toneCutoffHz;
        float highest = (float) (sampleRate * 0.45);
        if (corner > highest)
            corner = highest;
        return corner;
    }

    /** A one-pole low-pass's coefficient at a corner: 1 - e^(-2π corner / sampleRate). */
    float onePoleCoefficient (float cornerHz) { return 1.0f - PortableMaths::expf (cornerHz * -6.2831855f / (float) sampleRate); }

    void updateInputFilters()
    {
        preFilter.design (sampleRate, lowPassCorner(), 0.9f);
        preSmootherCoefficient = onePoleCoefficient (toneCutoffHz);
    }

    void updateOutputFilter() { outputFilter.design (sampleRate, lowPassCorner(), 0.707f); }

    void updateClock()
    {
        float t = rpin6 * 11.46f + 29.7f;
        targetClockHz = 683.21 / (double) t * 1000000.0 / 15.5 * (double) oversamplingFactor;
        if (glideCoefficient == 0.0)
            glideClockHz = targetClockHz;
        clockHz = glideClockHz * modFactor;
        float u = (t - 31.0f) / 315.0f;
        modulatorGain = 0.68f - u * 0.08f;
        feedbackNormalisation = 1.0f / std::max (modulatorGain, 0.06f);
        if (boostOff)
            drive = u * 2.0f + 1.0f;
        else
            drive = u * 0.9f + 0.5f;
        updateOutputFilter();
    }

    void updateDemodCoefficient()
    {
        if (clockHz > 0.0)
        {
            float q = demodCornerConstant / c6;
            demodCoefficient = 1.0f - (float) PortableMaths::exp ((double) q * -6.283185307179586 / clockHz);
        }
        else
        {
            demodCoefficient = 1.0f;
        }
    }

    void updateFeedbackHpfCoefficient()
    {
        if (sampleRate <= 0.0)
        {
            feedbackHpfCoefficient = 1.0f;
        }
        else
        {
            float rc = 1.0f / (feedbackHpfHz * 6.2831855f);
            feedbackHpfCoefficient = rc / (1.0f / (float) sampleRate + rc);
        }
    }

    void updateFeedbackLpfCoefficient() { feedbackLpfCoefficient = onePoleCoefficient (feedbackLpfHz); }

    int32_t oversamplingFactor;
    int channel;
    double targetClockHz = 2443872.0;
    double glideClockHz = 2443872.0;
    double glideCoefficient = 0.0;
    float glideTime = 0.0f;
    float modRate = 0.5f;
    float modDepth = 0.0f;
    int modShape = 0;
    float modSpread = 90.0f;
    double modFactor = 1.0;
    double modIncrement = 0.0;
    double lfoCycles = 0.0;
    int controlCountdown = 0;
    // Random's walk and the right channel's own, then Tape's flutter and the right channel's own.
    static constexpr uint32_t walkSeeds[4] { 0x9e3779b9u, 0x7f4a7c15u, 0x2545f491u, 0x6a09e667u };
    Walk walks[4];
    double sampleRate = 48000.0;
    float toneCutoffHz = 7000.0f;
    float demodCornerConstant = 220000.0f;
    float modulatorGain = 0.6f;
    float feedbackNormalisation = 1.6666666f;
    float drive = 1.5f;
    bool boostOff = false;
    float outputGain = 1.45f;
    float feedbackHpfHz = 10.0f;
    float feedbackHpfCoefficient = 1.0f;
    float feedbackHpfLastInput = 0.0f;
    float feedbackHpfLastOutput = 0.0f;
    float feedbackLpfHz = 20000.0f;
    float feedbackLpfCoefficient = 0.0f;
    float feedbackLpfState = 0.0f;
    float rpin6 = 10.0f;
    double clockHz = 2443872.0;
    double clockPhase = 0.0;
    float integrator1 = 0.0f;
    float integrator2 = 0.0f;
    float integratorGain = 1.0f;
    int32_t lastBit = 0;
    float c3 = 100.0f;
    float c6 = 100.0f;
    std::vector<uint32_t> delayMemory;
    int32_t delayLengthBits = 0;
    int32_t writePosition = 0;
    float demodState = 0.0f;
    float demodCoefficient = 0.01f;
    LowPass preFilter;
    float preSmootherCoefficient = 0.0f;
    float preSmootherState = 0.0f;
    LowPass outputFilter;
    float dcBlockerCoefficient = 0.999f;
    float dcBlockerLastInput = 0.0f;
    float dcBlockerLastOutput = 0.0f;
    float feedback = 0.0f;
    float feedbackSignal = 0.0f;
    float lastDriven = 0.0f;
    uint32_t noiseState = 0x12345678u;
};
