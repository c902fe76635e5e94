-- Loads the host test's session in a fresh Ardour, prints what its KESTREL controls hold and where
-- their automation stands, and bounces each KESTREL track with its processing.
--
--   ardour7-lua reload-session.lua SESSION_DIR NAME TRACK=SAMPLES...
--
-- Bounces each track named for so many samples. Prints "PLUGIN TRACK ID" (an LV2 plug-in's state
-- is in the session's plugins/ID folder), "CONTROL TRACK LABEL VALUE AUTOMATION_STATE" and
-- "BOUNCED TRACK FILE" a channel.

local dir, name = arg[1], arg[2]
local bounces = {}
for i = 3, #arg do
	local track_name, samples = string.match (arg[i], "^(.-)=(%d+)$")
	table.insert (bounces, { track = track_name, samples = tonumber (samples) })
end

-- The shared part lives beside this script.
local common = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "session-common.lua")
local emit = common.emit

common.start_engine ()
assert (load_session (dir, name), "cannot load the session")
-- Nothing is touched before the controls are read.
common.let_plugins_run ()

for _, bounce in ipairs (bounces) do
	local track_name, samples = bounce.track, bounce.samples
	local route = Session:route_by_name (track_name)
	assert (not route:isnil (), "the session has no track " .. track_name)
	local track = route:to_track ()
	local plugin = track:nth_plugin (0)
	assert (not plugin:isnil (), "the track " .. track_name .. " has lost its plug-in")

	emit ("PLUGIN", track_name, plugin:to_stateful ():id ():to_s ())

	local automatable = plugin:to_automatable ()
	for parameter in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (parameter, false)
		emit ("CONTROL", track_name, control:desc ().label, string.format ("%.9g", control:get_value ()),
		       control:automation_state ())
	end

	-- A bounce with processing runs the track's plug-ins on the region alone, from its start.
	local region = track:bounce_range (0, samples, ARDOUR.InterThreadInfo (), track:main_outs (), false, track_name)
	for i = 0, region:to_audioregion ():n_channels () - 1 do
		emit ("BOUNCED", track_name, region:source (i):to_filesource ():path ())
	end
end

assert (AudioEngine:running (), "the audio engine stopped during the bounces")
close_session ()
