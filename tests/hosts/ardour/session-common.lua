-- What the host test's Ardour scripts share: their way of printing findings, starting the audio
-- engine the way the test's JACK server needs, and waiting for the plug-ins to run.
--
--   local common = dofile (FOLDER .. "session-common.lua")

local common = {}

-- One line a finding, its fields separated by tabs: labels hold spaces.
function common.emit (...)
	local fields = {}
	for i, v in ipairs ({ ... }) do fields[i] = tostring (v) end
	print (table.concat (fields, "\t"))
end

function common.start_engine ()
	AudioEngine:set_backend ("JACK", "", "")
	-- Ardour's thread that connects new ports runs beside the script's own JACK calls, and JACK
	-- 1.9.21 garbles a client's requests when two of its threads make them at once; nothing here
	-- needs connections, so it stays idle.
	ARDOUR.config ():set_output_auto_connect (0)
	ARDOUR.config ():set_input_auto_connect (0)
end

-- Gives the plug-ins time for a few processing cycles, in which an LV2 plug-in and the host
-- exchange the messages that carry parameter values.
function common.let_plugins_run ()
	ARDOUR.LuaAPI.usleep (500000)
end

return common
