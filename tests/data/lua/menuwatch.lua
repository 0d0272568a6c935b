-- The host's watch on what players do through the HUD's menus and windows,
-- for the tests that play them from other processes: every call of a
-- watched hook prints one line, "hook", its name and its arguments, which
-- the tests read in the host's log. Server action 1 (F2) opens a script
-- menu on the player's screen; its first row opens a second one in layout
-- 2 (off the screen, answered by number keys). A line sent to the player
-- after each menu tells his script that the menu is there.
local function show(name, ...)
  local parts = { "hook", name }
  for i = 1, select("#", ...) do
    parts[#parts + 1] = tostring((select(i, ...)))
  end
  print(table.concat(parts, " "))
end

function w_team(id, team, look) show("team", id, team, look) end
function w_buy(id, item) show("buy", id, item) end
function w_radio(id, message) show("radio", id, message) end
function w_vote(id, kind, text) show("vote", id, kind, text) end
function w_build(id, kind, x, y, mode, object) show("build", id, kind, x, y, mode, object) end
function w_leave(id, reason) show("leave", id, reason) end
function w_die(victim, killer, weapon) show("die", victim, killer, weapon) end
function w_rcon(command, id) show("rcon", id, command) end

function w_serveraction(id, action)
  show("serveraction", id, action)
  if action == 1 then
    menu(id, "Pick one,Alpha,Beta|right side")
    msg2(id, "menu one sent")
  end
end

function w_menu(id, title, button)
  show("menu", id, title, button)
  if title == "Pick one" and button == 1 then
    menu(id, "Pick again@i,Gamma,Delta")
    msg2(id, "menu two sent")
  end
end

for _, hook in ipairs({ "team", "buy", "radio", "vote", "build", "leave", "die", "rcon", "serveraction", "menu" }) do
  addhook(hook, "w_" .. hook)
end
print("menuwatch ready")
