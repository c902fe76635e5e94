-- Creates the host test's session in Ardour: a stereo test signal bounced from a generator track
-- into a region, and two stereo tracks that play it through KESTREL: "static" with fixed settings
-- and "ramp" with the wet level automated; and a tempo map with clicks bounced from another
-- generator, played through KESTREL on the track "synced". Saves the session and closes it.
--
--   ardour7-lua create-session.lua FORMAT SESSION_DIR NAME SECONDS PLAN
--
-- FORMAT is VST3 or LV2. PLAN holds one line a setting, as the host's controls take them:
-- "static LABEL=VALUE", "ramp LABEL=VALUE", "synced LABEL=VALUE", "wet-ramp START END FROM TO"
-- (samples, values), "tempo BPM AT" (AT in samples; the first at 0) and "clicks SAMPLES".
-- Prints the parameters the plug-in shows ("PARAMETER LABEL"), what its controls read on each track
-- before anything touches them ("FRESH TRACK LABEL VALUE"), the test signal's files ("SIGNAL") and
-- the clicks' ("CLICKS").

local format, dir, name, seconds, plan = arg[1], arg[2], arg[3], tonumber (arg[4]), arg[5]

local settings, ramp, tempos, clicks = { static = {}, ramp = {}, synced = {} }, nil, {}, nil
for line in io.lines (plan) do
	local kind, rest = string.match (line, "^(%S+)%s+(.*)$")
	if kind == "wet-ramp" then
		local a, b, c, d = string.match (rest, "^(%S+)%s+(%S+)%s+(%S+)%s+(%S+)$")
		ramp = { start = tonumber (a), stop = tonumber (b), from = tonumber (c), to = tonumber (d) }
	elseif kind == "tempo" then
		local bpm, at = string.match (rest, "^(%S+)%s+(%S+)$")
		table.insert (tempos, { bpm = tonumber (bpm), at = tonumber (at) })
	elseif kind == "clicks" then
		clicks = tonumber (rest)
	else
		table.insert (settings[kind], rest)
	end
end
assert (ramp, "the plan has no wet-ramp line")
assert (clicks and #tempos > 0, "the plan has no clicks or no tempo")

-- The shared part lives beside this script.
local common = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "session-common.lua")
local emit = common.emit

common.start_engine ()
assert (create_session (dir, name, 48000), "cannot create the session")

local length = math.floor (seconds * Session:nominal_sample_rate ())

-- The tempo map: each tempo from its point on, in 4/4.
local map = Temporal.TempoMap.write_copy ()
for _, tempo in ipairs (tempos) do
	map:set_tempo (Temporal.Tempo (tempo.bpm, tempo.bpm, 4), Temporal.timepos_t (tempo.at))
end
Temporal.TempoMap.update (map)

local function new_track (track_name)
	return Session:new_audio_track (2, 2, nil, 1, track_name, ARDOUR.PresentationInfo.max_order,
	                                ARDOUR.TrackMode.Normal, false):front ()
end

-- Ardour's headless tools cannot import files; a generator's bounce is the test signal.
local function generated (generator_name, samples, kind)
	local track = new_track (kind)
	local generator = ARDOUR.LuaAPI.new_luaproc (Session, generator_name)
	assert (not generator:isnil (), "the generator " .. generator_name .. " is not installed")
	track:add_processor_by_index (generator, 0, nil, true)
	local bounced = track:bounce_range (0, samples, ARDOUR.InterThreadInfo (), track:main_outs (), false, kind)
	track:remove_processor (generator, nil, true)
	for i = 0, bounced:to_audioregion ():n_channels () - 1 do
		emit (string.upper (kind), bounced:source (i):to_filesource ():path ())
	end
	return bounced
end

local region = generated ("KESTREL Test Signal", length, "signal")
local click_region = generated ("KESTREL Test Clicks", clicks, "clicks")

local function controls_of (processor)
	local controls = {}
	local automatable = processor:to_automatable ()
	for parameter in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (parameter, false)
		controls[control:desc ().label] = control
	end
	return controls
end

local function add_kestrel (track_name, track_settings, track_region)
	local track = new_track (track_name)
	track:playlist ():add_region (track_region, Temporal.timepos_t (0), 1, false)
	-- A region's default fades would change the signal's first and last samples.
	for r in track:playlist ():region_list ():iter () do
		r:to_audioregion ():set_fade_in_active (false)
		r:to_audioregion ():set_fade_out_active (false)
	end

	local kind = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
	local plugin = ARDOUR.LuaAPI.new_plugin (Session, "KESTREL", kind, "")
	assert (not plugin:isnil (), "Ardour does not find KESTREL as " .. format)
	track:add_processor_by_index (plugin, 0, nil, true)

	local controls = controls_of (plugin)

	-- What the controls read before anything touches them, once the plug-in has run: an LV2
	-- plug-in tells its values with the next block it processes.
	common.let_plugins_run ()
	for label, control in pairs (controls) do
		emit ("FRESH", track_name, label, string.format ("%.9g", control:get_value ()))
	end

	for _, setting in ipairs (track_settings) do
		local label, value = string.match (setting, "^(.-)=(.*)$")
		assert (controls[label], "KESTREL shows no parameter named " .. label)
		controls[label]:set_value (tonumber (value), PBD.GroupControlDisposition.NoGroup)
	end
	return controls
end

local controls = add_kestrel ("static", settings.static, region)
local labels = {}
for label in pairs (controls) do table.insert (labels, label) end
table.sort (labels)
for _, label in ipairs (labels) do emit ("PARAMETER", label) end

add_kestrel ("synced", settings.synced, click_region)

local wet = add_kestrel ("ramp", settings.ramp, region)["Wet Level"]
wet:set_value (ramp.from, PBD.GroupControlDisposition.NoGroup)
local events = wet:alist ():list ()
events:add (Temporal.timepos_t (ramp.start), ramp.from, false, true)
events:add (Temporal.timepos_t (ramp.stop), ramp.to, false, true)
wet:set_automation_state (ARDOUR.AutoState.Play)

-- An LV2 plug-in takes its settings as messages in its next processing cycle.
common.let_plugins_run ()
assert (AudioEngine:running (), "the audio engine stopped while the session was made")
Session:save_state ("", false, false, false, false, false)
close_session ()
