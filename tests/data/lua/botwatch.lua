-- Watches a bot match: counts the game's events through the hooks and, once
-- a second, where every living bot stands. The test reads the table
-- `botwatch` when the match is over.
botwatch = {
	kills = 0, plants = 0, defuses = 0, explosions = 0,
	hostageuses = 0, rescues = 0, vipescapes = 0, vipkills = 0,
	flagtakes = 0, captures = 0, dominates = 0, builds = 0, infections = 0,
	seconds = 0, livesecs = 0,
	-- the longest a living bot stood on one tile in live seconds, and who
	maxstill = 0, stillat = "",
	-- samples of a living bot on a wall tile, and the first of them
	walls = 0, wallat = "",
}

local still = {} -- bot id -> { tile x, tile y, live seconds there }

local function gamemode()
	return tonumber(game("sv_gamemode")) or 0
end

function bw_kill(killer, victim, weapon, x, y)
	botwatch.kills = botwatch.kills + 1
	local vt, kt = player(victim, "team"), player(killer, "team")
	if vt == 3 then botwatch.vipkills = botwatch.vipkills + 1 end
	if gamemode() == 4 and kt == 1 and vt ~= nil and vt > 1 then
		botwatch.infections = botwatch.infections + 1
	end
end

function bw_die(victim, killer, weapon, x, y)
	-- A VIP who dies without a killer (a fall, the bomb) counts too.
	if killer < 1 and player(victim, "team") == 3 then botwatch.vipkills = botwatch.vipkills + 1 end
	still[victim] = nil
end

function bw_bombplant(id, x, y) botwatch.plants = botwatch.plants + 1 end
function bw_bombdefuse(id) botwatch.defuses = botwatch.defuses + 1 end
function bw_bombexplode(id, x, y) botwatch.explosions = botwatch.explosions + 1 end
function bw_hostagerescue(id, x, y) botwatch.rescues = botwatch.rescues + 1 end
function bw_vipescape(id, x, y) botwatch.vipescapes = botwatch.vipescapes + 1 end
function bw_flagtake(id, team, x, y) botwatch.flagtakes = botwatch.flagtakes + 1 end
function bw_flagcapture(id, team, x, y) botwatch.captures = botwatch.captures + 1 end
function bw_dominate(id, team, x, y) botwatch.dominates = botwatch.dominates + 1 end
function bw_build(id, typ, x, y, mode, object) botwatch.builds = botwatch.builds + 1 end
function bw_spawn(id) still[id] = nil end

function bw_use(id, mode, a, b, c)
	if mode == 1 then botwatch.hostageuses = botwatch.hostageuses + 1 end
end

function bw_second()
	botwatch.seconds = botwatch.seconds + 1
	local live = tonumber(game("phase")) == 1
	if live then botwatch.livesecs = botwatch.livesecs + 1 end
	local list = player(0, "tableliving")
	for i = 1, #list do
		local id = list[i]
		if player(id, "bot") then
			local x, y = player(id, "tilex"), player(id, "tiley")
			if tile(x, y, "wall") then
				botwatch.walls = botwatch.walls + 1
				if botwatch.wallat == "" then
					botwatch.wallat = player(id, "name") .. " at " .. x .. "," .. y
				end
			end
			local s = still[id]
			if s == nil or s[1] ~= x or s[2] ~= y then
				s = { x, y, 0 }
				still[id] = s
			elseif live then
				s[3] = s[3] + 1
				if s[3] > botwatch.maxstill then
					botwatch.maxstill = s[3]
					botwatch.stillat = player(id, "name") .. " at " .. x .. "," .. y
						.. " second " .. botwatch.seconds
				end
			end
		end
	end
end

addhook("kill", "bw_kill")
addhook("die", "bw_die")
addhook("spawn", "bw_spawn")
addhook("bombplant", "bw_bombplant")
addhook("bombdefuse", "bw_bombdefuse")
addhook("bombexplode", "bw_bombexplode")
addhook("hostagerescue", "bw_hostagerescue")
addhook("use", "bw_use")
addhook("vipescape", "bw_vipescape")
addhook("flagtake", "bw_flagtake")
addhook("flagcapture", "bw_flagcapture")
addhook("dominate", "bw_dominate")
addhook("build", "bw_build")
addhook("second", "bw_second")
