-- Lists every plug-in Ardour finds, one line each: its format, name and where it was found.
--
--   ardour7-lua list-plugins.lua

local common = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "session-common.lua")

local formats = { [ARDOUR.PluginType.LV2] = "LV2", [ARDOUR.PluginType.VST3] = "VST3" }

for info in ARDOUR.LuaAPI.list_plugins ():iter () do
	common.emit ("PLUGIN", formats[info.type] or "other", info.name, info.path)
end
