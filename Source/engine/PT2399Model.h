#pragma once

#include <bit>
#include <cstdint>

/** The numbers of the chip model, each once. They are part of the engine's definition: the order
    and precision in which the engine uses them decide every output bit. */
namespace PT2399Model
{
    //==============================================================================
    // Delay and clock. The delay in ms that a pin-6 setting gives is a straight-line fit to the
    // chip's delay-against-resistance curve.
    inline constexpr double delayMsPerRpin6 = 11.46;
    inline constexpr double delayMsOffset = 29.7;

    // The engine works them in float; these narrow to the very floats that the literals give.
    static_assert (std::bit_cast<std::uint32_t> ((float) delayMsPerRpin6) == std::bit_cast<std::uint32_t> (11.46f)
                   && std::bit_cast<std::uint32_t> ((float) delayMsOffset) == std::bit_cast<std::uint32_t> (29.7f));

    /** The chip's clock in Hz is clockConstant / t × 1,000,000 / clockDivisor for a delay of t ms
        (683.21 / 15.5 = 44.08 MHz·ms): the clock that plays its line of bits in a little under t. */
    inline constexpr double clockConstant = 683.21;
    inline constexpr double clockDivisor = 15.5;

    /** The bit line at oversampling factor 1; the factor multiplies both clock and length. */
    inline constexpr int bitsPerFactor = 44000;

    /** The largest oversampling factor, for which every engine's line is sized once. */
    inline constexpr int maxOversamplingFactor = 32;

    /** What the line holds after prepare: the bits the modulator gives for silence, 1 0 1 0 ...
        from bit 0 (its first tick from rest decides 1). Its first pass then reads back as silence,
        where a line of zeros would read as a steady -0.7 and thump. */
    inline constexpr std::uint32_t silentLineWord = 0x55555555u;

    //==============================================================================
    // The second-order delta-sigma modulator, one clock tick at a time.

    /** The comparator's output: a bit of 1 feeds back, and reads back from the line, as +0.7. */
    inline constexpr float comparatorLevel = 0.7f;

    /** Scale of the dithered input and feedback into the first integrator, before its gain 100 / C3. */
    inline constexpr float integratorInputScale = 0.8f;

    /** Both integrators leak a little every tick, as the chip's capacitors do. */
    inline constexpr float firstIntegratorLeak = 0.9995f;
    inline constexpr float secondIntegratorLeak = 0.999f;

    /** Share of the first integrator that the second one adds each tick. */
    inline constexpr float secondIntegratorGain = 0.4f;

    /** Peak of the triangular dither added to every tick's input. */
    inline constexpr float ditherPeak = 0.02f;

    //==============================================================================
    // How the delay time shapes the modulator: over the delays from about 31 ms to 346 ms
    // (u from 0 to 1) the input gain falls and the soft clip's drive rises, as on the chip.
    inline constexpr float shortestDelayMs = 31.0f;
    inline constexpr float delayRangeMs = 315.0f;
    inline constexpr float modulatorGainAtShortest = 0.68f;
    inline constexpr float modulatorGainFall = 0.08f;
    inline constexpr float smallestModulatorGain = 0.06f;   // keeps the feedback tap's 1 / gain finite

    /** drive = u × slope + atShortest, with boost off and on: boost drives the clip less. */
    inline constexpr float driveSlope = 2.0f, driveAtShortest = 1.0f;
    inline constexpr float boostedDriveSlope = 0.9f, boostedDriveAtShortest = 0.5f;
    inline constexpr float smallestDrive = 0.001f;

    //==============================================================================
    // Tone and filters. Brightness b (0 to 1) raises the three low-passes by an octave and the
    // demodulator's corner by 25/22.
    inline constexpr float toneCornerHz = 7000.0f;
    inline constexpr float demodCornerHzTimesNanofarads = 220000.0f;   // over C6: 2200 Hz at 100 nF
    inline constexpr float demodBrightening = 1.1363636f;              // 25/22
    inline constexpr float inputFilterQ = 0.9f;
    inline constexpr float outputFilterQ = 0.707f;

    /** The DC blocker's pole sits at 10 Hz: 1 - 2π·10 / sampleRate, with 2π·10 as the model writes it. */
    inline constexpr float dcBlockerPoleScale = 62.831856f;

    inline constexpr float outputGain = 1.45f;

    /** The circuit's ranges, to which the engine clamps what it is given. The C3 and C6 controls
        reach 200 nF, but the circuit model stops at 150. */
    inline constexpr float minFeedbackHpfHz = 10.0f, maxFeedbackHpfHz = 440.0f;
    inline constexpr float minRpin6 = 0.5f, maxRpin6 = 100.0f;
    inline constexpr float maxFeedback = 2.0f;

    /** The low-pass in the feedback loop: a one-pole from 800 Hz up; at 20 kHz, the top of the
        audio band, it is off and skipped. */
    inline constexpr float minFeedbackLpfHz = 800.0f, maxFeedbackLpfHz = 20000.0f;
    inline constexpr float minCapacitorNf = 22.0f, maxCapacitorNf = 150.0f;
    inline constexpr float referenceC3Nf = 100.0f;   // where the first integrator's gain is 1
}
