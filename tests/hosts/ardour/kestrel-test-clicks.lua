ardour {
	["type"]    = "dsp",
	name        = "KESTREL Test Clicks",
	category    = "Utility",
	license     = "AGPL-3.0-or-later",
	author      = "KESTREL",
	description = [[Clicks for the host tests' echo timing: a 4 ms burst of 2 kHz every two seconds from the first second on, alike in both channels. It replaces the track's input.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local rate = 48000
local n = 0

function dsp_init (r)
	rate = r
end

-- The click under way at sample count t, or silence between clicks.
local function sample (t)
	local k = t - rate
	if k < 0 then return 0 end
	k = k % (2 * rate)
	local length = math.floor (rate / 250)
	if k >= length then return 0 end
	local window = 0.5 - 0.5 * math.cos (2 * math.pi * k / length)
	return 0.8 * window * math.sin (2 * math.pi * 2000 * k / rate)
end

function dsp_run (ins, outs, n_samples)
	local a = {}
	for s = 1, n_samples do
		a[s] = sample (n + s - 1)
	end
	for c = 1, #outs do
		outs[c]:set_table (a, n_samples)
	end
	n = n + n_samples
end
