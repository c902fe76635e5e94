ardour {
	["type"]    = "dsp",
	name        = "KESTREL Test Signal",
	category    = "Utility",
	license     = "AGPL-3.0-or-later",
	author      = "KESTREL",
	description = [[Stereo test signal for the host tests: a quiet low tone under short sine bursts, 440 Hz on the left and 660 Hz on the right, a quarter of a second apart. It replaces the track's input.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local rate = 48000
local n = 0

function dsp_init (r)
	rate = r
end

-- One sample of one channel at sample count t: the burst starts every quarter second (offset by
-- an eighth on the right) and lasts 50 ms under a raised-cosine window.
local function sample (t, channel)
	local period = math.floor (rate / 4)
	local length = math.floor (rate / 20)
	local freq = channel == 1 and 440 or 660
	local offset = channel == 1 and 0 or math.floor (period / 2)
	local value = 0.05 * math.sin (2 * math.pi * 110 * t / rate)
	local k = (t - offset) % period
	if k < length then
		local window = 0.5 - 0.5 * math.cos (2 * math.pi * k / length)
		value = value + 0.5 * window * math.sin (2 * math.pi * freq * k / rate)
	end
	return value
end

function dsp_run (ins, outs, n_samples)
	for c = 1, #outs do
		local a = {}
		for s = 1, n_samples do
			a[s] = sample (n + s - 1, c)
		end
		outs[c]:set_table (a, n_samples)
	end
	n = n + n_samples
end
