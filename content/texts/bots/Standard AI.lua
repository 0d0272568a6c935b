-- Standard AI: the script that plays every bot on a hosted game.
--
-- Design. The engine calls five functions by name and keeps no goal of the
-- script's: each bot's whole mind is the record bots[id], made on first
-- sight and renewed at every spawn. A living bot does three things each
-- frame, cheapest first:
--   1. senses: every few frames it asks for the nearest enemy in view and,
--      when that one is alive, an enemy and in a free line, aims and fires
--      through ai_iattack (which picks and reloads weapons itself);
--   2. a goal: a tile chosen by the game mode (bomb site, planted bomb,
--      hostage, rescue or escape point, flag, domination point, enemy base,
--      nearest enemy, or a bot node to roam to), chosen again twice a second
--      or when reached;
--   3. legs: ai_goto toward the goal. The grid search is shared by all bots
--      and paced, so a 0 from ai_goto first means "wait"; only a long run of
--      them, or a watchdog that sees the bot on one tile for a few seconds
--      without a reason to stand, sends the bot on a detour to another
--      node before it takes up its goal again.
-- Work that holds a bot still (planting, defusing) is a "hold" that the
-- watchdog respects for a bounded time. Randomness is the script's own
-- generator, so a game replays the same with the same engine seed.
-- The map's mission tiles are read once per map by walking its tiles.

local bots = {}
local world = nil

-- ---- Helpers ---------------------------------------------------------------

local seed = 20261216
local function rnd(a, b)
	seed = (seed * 16807) % 2147483647
	return a + seed % (b - a + 1)
end

local function num(v)
	if type(v) == "number" then return v end
	return tonumber(v) or 0
end

local function side(team)
	if team == 1 then return 1 end
	if team ~= nil and team >= 2 then return 2 end
	return 0
end

local function pick(list)
	if list == nil or #list == 0 then return nil end
	return list[rnd(1, #list)]
end

local function dist2(ax, ay, bx, by)
	return (ax - bx) * (ax - bx) + (ay - by) * (ay - by)
end

-- The entry of `list` nearest to (x, y) among those for which `ok` holds
-- (all when it is nil), `pos` giving an entry's position; nil for none.
local function nearestto(x, y, list, pos, ok)
	local best, bd = nil, nil
	for i = 1, #list do
		local e = list[i]
		if ok == nil or ok(e) then
			local ex, ey = pos(e)
			local d = dist2(ex, ey, x, y)
			if bd == nil or d < bd then best, bd = e, d end
		end
	end
	return best
end

-- The tile of `list` nearest to (x, y) in tiles, or nil.
local function nearest(list, x, y)
	return nearestto(x, y, list, function(t) return t[1], t[2] end)
end

-- ---- The map, once ---------------------------------------------------------

local function readworld()
	local w = {}
	w.mode = num(game("sv_gamemode"))
	w.xsize = num(map("xsize"))
	w.ysize = num(map("ysize"))
	w.bombspots, w.rescue, w.escape, w.flags, w.dom, w.nodes = {}, {}, {}, {}, {}, {}
	w.spawn = { [1] = {}, [2] = {} }
	w.floor = {}
	local wanted = { [0] = true, [1] = true, [4] = true, [5] = true, [6] = true, [15] = true, [17] = true, [19] = true }
	-- On a large map only every other floor tile is kept as a roaming goal.
	local stride = 1
	if (w.xsize + 1) * (w.ysize + 1) > 6000 then stride = 2 end
	for x = 0, w.xsize do
		for y = 0, w.ysize do
			local e = tile(x, y, "entity")
			if e ~= 0 and wanted[e] then
				local t = { x, y }
				if e == 0 then table.insert(w.spawn[1], t)
				elseif e == 1 then table.insert(w.spawn[2], t)
				elseif e == 4 then table.insert(w.rescue, t)
				elseif e == 5 then table.insert(w.bombspots, t)
				elseif e == 6 then table.insert(w.escape, t)
				elseif e == 15 then
					t[3] = num(entity(x, y, "int0")) + 1 -- the side whose base it is
					table.insert(w.flags, t)
				elseif e == 17 then table.insert(w.dom, t)
				elseif e == 19 then table.insert(w.nodes, t)
				end
			end
			if (x + y) % stride == 0 and tile(x, y, "walkable") then
				table.insert(w.floor, { x, y })
			end
		end
	end
	w.hostages = num(map("mission_hostages")) > 0
	w.vip = num(map("mission_vips")) > 0
	return w
end

local function getworld()
	if world == nil then world = readworld() end
	return world
end

-- A tile to roam to: a bot node, else a floor tile.
local function roamtile(w)
	local t = pick(w.nodes)
	if t == nil then t = pick(w.floor) end
	return t
end

-- ---- Bots --------------------------------------------------------------------

local function newbot(id)
	local b = {
		t = 0,              -- living frames of this bot
		gx = -1, gy = -1,   -- goal tile
		why = "",           -- what the goal is for
		regoal = 0,         -- frame at which the goal is chosen again
		zeros = 0,          -- ai_goto's zeros in a row
		wdir = rnd(0, 359), -- wandering direction while no route is at hand
		lastx = -1, lasty = -1, still = 0, -- watchdog: tile and seconds on it
		detour = 0,         -- frame until which a detour goal stands
		hold = 0,           -- frame until which the bot may stand (planting ...)
		enemy = 0, seen = -1000,
		bought = false,
		built = 0,          -- frame of the last building
		role = rnd(1, 3),   -- 1 attacker, 2 attacker, 3 defender
	}
	bots[id] = b
	return b
end

local function botof(id)
	return bots[id] or newbot(id)
end

-- A new goal tile costs a grid search, which all bots share a few of each
-- second: a goal of the same kind that moved by a tile or two is kept.
local function setgoal(b, t, why)
	if t == nil then return end
	if why == b.why and math.abs(t[1] - b.gx) <= 2 and math.abs(t[2] - b.gy) <= 2 then return end
	if t[1] ~= b.gx or t[2] ~= b.gy then
		b.gx, b.gy = t[1], t[2]
		b.zeros = 0
	end
	b.why = why
end

-- ---- Buying ----------------------------------------------------------------

-- Primaries by bot_weapons (0 any), best first, with the team that may buy them
-- (0 both).
local primaries = {
	[0] = { { 32, 2 }, { 30, 1 }, { 39, 2 }, { 38, 1 }, { 20, 0 }, { 10, 0 } },
	[3] = { { 11, 0 }, { 10, 0 } },
	[4] = { { 22, 0 }, { 24, 0 }, { 20, 0 }, { 21, 2 }, { 23, 1 } },
	[5] = { { 32, 2 }, { 30, 1 }, { 39, 2 }, { 38, 1 } },
	[6] = { { 34, 0 }, { 35, 0 } },
	[7] = { { 40, 0 } },
}

local function owns(id, slot)
	local list = playerweapons(id)
	for i = 1, #list do
		if num(itemtype(list[i], "slot")) == slot then return true end
	end
	return false
end

local function buystuff(id, b, w)
	b.bought = true
	local team = player(id, "team")
	if w.mode == 4 and team == 1 then return end -- zombies buy nothing
	local rule = num(game("bot_weapons"))
	local money = num(player(id, "money"))
	if #w.bombspots > 0 and team >= 2 and not player(id, "defusekit") and money >= 200 then
		ai_buy(id, 56)
		money = num(player(id, "money"))
	end
	if rule == 1 then return end
	if rule == 2 then
		if money >= 650 then ai_buy(id, 3) end
		return
	end
	local list = primaries[rule] or primaries[0]
	if not owns(id, 1) then
		for i = 1, #list do
			local typ, who = list[i][1], list[i][2]
			if (who == 0 or who == side(team)) and money >= num(itemtype(typ, "price")) then
				ai_buy(id, typ)
				break
			end
		end
	end
	money = num(player(id, "money"))
	if money >= 650 and num(player(id, "armor")) < 50 then ai_buy(id, 57) end
end

-- ---- Senses ----------------------------------------------------------------

local function isenemy(id, other, w)
	if other == id or not player(other, "exists") then return false end
	if num(player(other, "health")) <= 0 then return false end
	local ot = player(other, "team")
	if ot == nil or ot <= 0 then return false end
	if w.mode == 1 then return true end
	return side(ot) ~= side(player(id, "team"))
end

-- Aims at and fires on a visible enemy; true while one is engaged.
local function fight(id, b, w)
	if (b.t + id) % 4 == 0 then
		local e = ai_findtarget(id)
		b.enemy = 0
		if e > 0 and isenemy(id, e, w) then
			local x, y = player(e, "x"), player(e, "y")
			if ai_freeline(id, x, y) then
				b.enemy = e
				b.seen = b.t
			end
		end
	end
	if b.enemy > 0 and b.t - b.seen < 12 then
		if not player(b.enemy, "exists") or num(player(b.enemy, "health")) <= 0 then
			b.enemy = 0
			return false
		end
		ai_aim(id, player(b.enemy, "x"), player(b.enemy, "y"))
		ai_iattack(id)
		return true
	end
	return false
end

-- Enemy buildings in reach: aim and fire at the nearest one in a free line.
local function fightbuildings(id, b)
	if (b.t + id) % 10 ~= 0 and b.building == nil then return false end
	if (b.t + id) % 10 == 0 then
		b.building = nil
		local mine = side(player(id, "team"))
		local px, py = player(id, "x"), player(id, "y")
		local best = 200 * 200
		local list = object(0, "table")
		for i = 1, #list do
			local o = list[i]
			local team = num(object(o, "team"))
			if team > 0 and side(team) ~= mine and num(object(o, "health")) > 0 then
				local ox, oy = object(o, "x") + 16, object(o, "y") + 16
				local d = dist2(px, py, ox, oy)
				if d < best and ai_freeline(id, ox, oy) then
					best = d
					b.building = o
				end
			end
		end
	end
	local o = b.building
	if o ~= nil and object(o, "exists") then
		ai_aim(id, object(o, "x") + 16, object(o, "y") + 16)
		ai_iattack(id)
		return true
	end
	b.building = nil
	return false
end

-- ---- Goals by mode ---------------------------------------------------------

local function grounditem(typ)
	local list = item(0, "table")
	for i = 1, #list do
		if item(list[i], "type") == typ then
			return { math.floor(item(list[i], "x")), math.floor(item(list[i], "y")) }
		end
	end
	return nil
end

-- The nearest living player for whom `want(team)` holds, as a tile, or nil.
local function nearestplayer(id, want)
	local best = nearestto(player(id, "x"), player(id, "y"), player(0, "tableliving"),
		function(o) return player(o, "x"), player(o, "y") end,
		function(o) return o ~= id and want(player(o, "team")) end)
	if best == nil then return nil end
	return { player(best, "tilex"), player(best, "tiley") }, best
end

local function huntgoal(id, b, w)
	local mine = side(player(id, "team"))
	local t = nearestplayer(id, function(team)
		return w.mode == 1 or side(team) ~= mine
	end)
	if t ~= nil and rnd(1, 3) > 1 then return t, "hunt" end
	return roamtile(w), "roam"
end

local function bombgoal(id, b, w, team)
	local planted = game("bombplanted")
	if team == 1 then
		-- The carrier takes the nearest site; a far one means more fights on the way.
		if player(id, "bomb") then
			if b.plantsite == nil then b.plantsite = nearest(w.bombspots, player(id, "tilex"), player(id, "tiley")) end
			return b.plantsite, "plant"
		end
		local dropped = grounditem(55)
		if dropped ~= nil then return dropped, "bomb" end
		if planted then
			local bomb = grounditem(63)
			if bomb ~= nil and rnd(1, 2) == 1 then return bomb, "guard" end
			return huntgoal(id, b, w)
		end
		if b.role < 3 then
			if b.site == nil then b.site = pick(w.bombspots) end
			return b.site, "push"
		end
		return huntgoal(id, b, w)
	end
	if planted then
		local bomb = grounditem(63)
		if bomb ~= nil then return bomb, "defuse" end
	end
	if b.role == 3 or rnd(1, 2) == 1 then
		return pick(w.bombspots), "defend"
	end
	return huntgoal(id, b, w)
end

-- The first living hostage that follows `who` (0: nobody), nearest first.
local function hostagefor(id, who)
	return nearestto(player(id, "x"), player(id, "y"), hostage(0, "table"),
		function(h) return hostage(h, "x"), hostage(h, "y") end,
		function(h) return num(hostage(h, "health")) > 0 and num(hostage(h, "follow")) == who end)
end

local function hostagegoal(id, b, w, team)
	if team >= 2 then
		if hostagefor(id, id) ~= nil then
			if b.rescue == nil then b.rescue = pick(w.rescue) end
			if b.rescue ~= nil then return b.rescue, "rescue" end
		end
		if b.role < 3 then
			local h = hostagefor(id, 0)
			if h ~= nil then return { hostage(h, "tilex"), hostage(h, "tiley") }, "hostage" end
		end
		return huntgoal(id, b, w)
	end
	if b.role == 3 then
		local h = hostagefor(id, 0)
		if h ~= nil and rnd(1, 2) == 1 then return { hostage(h, "tilex"), hostage(h, "tiley") }, "guard" end
	end
	return huntgoal(id, b, w)
end

local function vipgoal(id, b, w, team)
	if team == 3 then
		if b.escape == nil then b.escape = pick(w.escape) end
		return b.escape, "escape"
	end
	local t, vip = nearestplayer(id, function(tm) return tm == 3 end)
	if team == 2 then
		if t ~= nil and b.role < 3 then return t, "escort" end
		return pick(w.escape), "escape"
	end
	if t ~= nil and b.role < 3 then return t, "vip" end
	if rnd(1, 2) == 1 then return pick(w.escape), "ambush" end
	return huntgoal(id, b, w)
end

local function flaggoal(id, b, w, team)
	local mine = side(team)
	local home, enemy = nil, nil
	for i = 1, #w.flags do
		if w.flags[i][3] == mine then home = w.flags[i] else enemy = w.flags[i] end
	end
	if player(id, "flag") then return home, "home" end
	-- An enemy carrying our flag is the first thing to stop.
	local list = player(0, "tableliving")
	for i = 1, #list do
		local o = list[i]
		if player(o, "flag") and side(player(o, "team")) ~= mine and b.role == 3 then
			return { player(o, "tilex"), player(o, "tiley") }, "carrier"
		end
	end
	-- Everyone else runs for the enemy flag: bots kept at home only thinned
	-- the attack, which then died in the middle; home is kept by chasing carriers.
	if enemy ~= nil then return enemy, "flag" end
	if home ~= nil then return home, "defend" end
	return huntgoal(id, b, w)
end

local function domgoal(id, b, w, team)
	local mine = side(team)
	local open = {}
	for i = 1, #w.dom do
		local t = w.dom[i]
		if num(entity(t[1], t[2], "int0")) ~= mine then table.insert(open, t) end
	end
	if #open > 0 and b.role < 3 then
		if b.domgoal == nil or num(entity(b.domgoal[1], b.domgoal[2], "int0")) == mine then
			b.domgoal = pick(open)
		end
		return b.domgoal, "dominate"
	end
	if #open > 0 then return nearest(open, player(id, "tilex"), player(id, "tiley")), "dominate" end
	if rnd(1, 2) == 1 then return pick(w.dom), "hold" end
	return huntgoal(id, b, w)
end

local function constructgoal(id, b, w, team)
	local mine = side(team)
	if b.role < 3 then
		local base = pick(w.spawn[3 - mine])
		if base ~= nil and rnd(1, 2) == 1 then return base, "raid" end
	end
	return huntgoal(id, b, w)
end

local function zombiegoal(id, b, w, team)
	if team == 1 then
		local t = nearestplayer(id, function(tm) return side(tm) == 2 end)
		if t ~= nil then return t, "infect" end
	end
	return huntgoal(id, b, w)
end

local function choosegoal(id, b, w)
	local team = player(id, "team")
	local t, why
	if w.mode == 4 then
		t, why = zombiegoal(id, b, w, team)
	elseif w.mode == 3 then
		t, why = constructgoal(id, b, w, team)
	elseif w.mode == 1 then
		t, why = huntgoal(id, b, w)
	elseif #w.flags >= 2 then
		t, why = flaggoal(id, b, w, team)
	elseif #w.dom > 0 then
		t, why = domgoal(id, b, w, team)
	elseif w.mode == 0 and #w.bombspots > 0 then
		t, why = bombgoal(id, b, w, team)
	elseif w.mode == 0 and w.hostages then
		t, why = hostagegoal(id, b, w, team)
	elseif w.mode == 0 and (w.vip or team == 3) and #w.escape > 0 then
		t, why = vipgoal(id, b, w, team)
	else
		t, why = huntgoal(id, b, w)
	end
	if t == nil then t, why = roamtile(w), "roam" end
	setgoal(b, t, why)
end

-- ---- Acts at the goal ------------------------------------------------------

local function facepoint(id, x, y)
	local px, py = player(id, "x"), player(id, "y")
	local dir = math.deg(math.atan2(x - px, py - y))
	if dir < 0 then dir = dir + 360 end
	ai_rotate(id, dir)
end

-- What a bot does where it stands; true while it must stand still.
local function act(id, b, w)
	local team = player(id, "team")
	local tx, ty = player(id, "tilex"), player(id, "tiley")
	if b.why == "plant" and player(id, "bomb") and inentityzone(tx, ty, 5) then
		if player(id, "weapontype") ~= 55 then ai_selectweapon(id, 55) end
		ai_attack(id, 0)
		if num(player(id, "process")) ~= 0 then b.hold = b.t + 250 end
		return true
	end
	if b.why == "defuse" and team >= 2 and math.abs(tx - b.gx) <= 1 and math.abs(ty - b.gy) <= 1 then
		facepoint(id, b.gx * 32 + 16, b.gy * 32 + 16)
		ai_use(id)
		if num(player(id, "process")) ~= 0 then b.hold = b.t + 550 end
		return num(player(id, "process")) ~= 0 or (tx == b.gx and ty == b.gy)
	end
	if b.why == "hostage" and team >= 2 and (b.t + id) % 10 == 0 then
		local h = hostagefor(id, 0)
		if h ~= nil then
			local hx, hy = hostage(h, "x"), hostage(h, "y")
			if dist2(player(id, "x"), player(id, "y"), hx, hy) < 50 * 50 then
				facepoint(id, hx, hy)
				ai_use(id)
				b.regoal = b.t
			end
		end
	end
	return false
end

-- Construction: put up something the money pays for on a free tile beside.
local function build(id, b, w)
	if w.mode ~= 3 or b.t - b.built < 150 or (b.t + id) % 25 ~= 0 then return end
	local money = num(player(id, "money"))
	local typ
	if money >= 5000 and rnd(1, 2) == 1 then typ = 8
	elseif money >= 1000 then typ = 3
	elseif money >= 300 then typ = 1
	else return end
	local tx, ty = player(id, "tilex"), player(id, "tiley")
	-- Only in the open: every tile around the building stays floor without
	-- another building, so nobody is walled in.
	local taken = {}
	local list = object(0, "table")
	for i = 1, #list do
		taken[object(list[i], "tilex") * 65536 + object(list[i], "tiley")] = true
	end
	local function open(x, y)
		for dx = -1, 1 do
			for dy = -1, 1 do
				local ax, ay = x + dx, y + dy
				if not tile(ax, ay, "walkable") or taken[ax * 65536 + ay] then return false end
			end
		end
		return true
	end
	for k = 1, 4 do
		local x, y = tx + rnd(-1, 1), ty + rnd(-1, 1)
		if (x ~= tx or y ~= ty) and tile(x, y, "entity") == 0 and not inentityzone(x, y, 18)
			and open(x, y) then
			if player(id, "weapontype") ~= 74 then ai_selectweapon(id, 74) end
			ai_build(id, typ, x, y)
			b.built = b.t
			return
		end
	end
end

-- ---- Legs ------------------------------------------------------------------

-- Steps in a direction of its own while no route is at hand; a direction
-- that gains nothing (a wall slid along) is changed.
local function wander(id, b)
	local x, y = player(id, "x"), player(id, "y")
	if (b.wx ~= nil and dist2(x, y, b.wx, b.wy) < 1) or b.t % 40 == 0 then b.wdir = rnd(0, 359) end
	b.wx, b.wy = x, y
	ai_move(id, b.wdir, 0)
end

local function detour(b, w)
	local t = roamtile(w)
	if t ~= nil then
		setgoal(b, t, "detour")
		b.detour = b.t + 200
	end
end

local function walk(id, b, w)
	if b.wanderuntil ~= nil and b.wanderuntil > b.t then
		wander(id, b)
		return
	end
	if b.gx < 0 then return end
	local r = ai_goto(id, b.gx, b.gy, 0)
	if r == 1 then
		b.zeros = 0
		-- Arrived: think again, unless the goal is work done on the spot.
		if b.why ~= "plant" and b.why ~= "defuse" and b.why ~= "hostage" then
			b.detour = 0
			if b.regoal > b.t + 5 then b.regoal = b.t + 5 end
		end
	elseif r == 0 then
		b.zeros = b.zeros + 1
		if b.zeros > 20 then wander(id, b) end
		if b.zeros > 150 then detour(b, w) end
	else
		b.zeros = 0
	end
end

-- Once a second: a bot that stands on one tile without a reason goes on a detour.
local function watchdog(id, b, w)
	if b.t % 50 ~= 0 then return end
	local tx, ty = player(id, "tilex"), player(id, "tiley")
	if tx == b.lastx and ty == b.lasty and num(game("phase")) >= 1 then
		b.still = b.still + 1
	else
		b.still = 0
	end
	b.lastx, b.lasty = tx, ty
	local limit = 3
	if b.hold >= b.t then limit = 8 end
	if b.still >= limit then
		b.still = 0
		b.hold = 0
		b.stuck = (b.stuck or 0) + 1
		detour(b, w)
		-- Stuck again soon after: walk off on its own for a second first.
		if b.stuck >= 2 then b.wanderuntil = b.t + 50 end
	elseif b.still == 0 then
		b.stuck = 0
	end
end

-- ---- Entry functions -------------------------------------------------------

function ai_onspawn(id)
	local b = newbot(id)
	b.regoal = rnd(0, 10)
end

function ai_update_living(id)
	local w = getworld()
	local b = botof(id)
	b.t = b.t + 1
	watchdog(id, b, w)
	-- Planting or defusing: any step or weapon change would break it off.
	if b.hold >= b.t and num(player(id, "process")) ~= 0 then return end
	if not b.bought and b.t > 5 then buystuff(id, b, w) end
	local busy = fight(id, b, w)
	if not busy and w.mode == 3 then busy = fightbuildings(id, b) end
	if b.t >= b.regoal and b.detour < b.t then
		choosegoal(id, b, w)
		b.regoal = b.t + 100 + rnd(0, 50)
	end
	build(id, b, w)
	if act(id, b, w) then return end
	walk(id, b, w)
	if not busy and b.gx >= 0 and (b.t + id) % 25 == 0 then
		ai_aim(id, b.gx * 32 + 16, b.gy * 32 + 16)
	end
	if b.why ~= b.shown then
		b.shown = b.why
		ai_debug(id, b.why)
	end
end

function ai_update_dead(id)
	bots[id] = nil
	ai_respawn(id)
end

function ai_hear_chat(id, text, team)
end

function ai_hear_radio(id, radio)
	-- 4: the bomb is planted. Everybody thinks again at once.
	if radio == 4 then
		for _, b in pairs(bots) do b.regoal = b.t end
	end
end
