-- Lists every plug-in Ardour finds, one line each: its format, name and where it was found, and
-- after KESTREL's line the presets Ardour's preset menu offers for it. Ardour knows its plug-ins
-- only once a session is open, so it makes an empty one and closes it.
--
--   ardour7-lua list-plugins.lua SESSION_DIR

local common = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "session-common.lua")

local formats = { [ARDOUR.PluginType.LV2] = "LV2", [ARDOUR.PluginType.VST3] = "VST3" }

common.start_engine ()
assert (create_session (arg[1], "list", 48000), "cannot create the session")

for info in ARDOUR.LuaAPI.list_plugins ():iter () do
	common.emit ("PLUGIN", formats[info.type] or "other", info.name, info.path)
	if info.name == "KESTREL" then
		for preset in info:get_presets (false):iter () do
			common.emit ("PRESET", formats[info.type] or "other", info.name, preset.label)
		end
	end
end

close_session ()
