-- What the hook scripts of the tests share: two functions on each watched
-- hook, "first" (priority 0) and "last" (priority 1, called after it), each
-- noting its call with its arguments in `calls` and giving what the test put
-- in `plan`: plan[hook].first and plan[hook].last are a number to return,
-- "error" to fail, or nil to return nothing.
calls = {}
plan = {}
hooked = {}

local function called(hook, which, ...)
  local line = { hook, which }
  for i = 1, select("#", ...) do
    line[#line + 1] = tostring((select(i, ...)))
  end
  calls[#calls + 1] = table.concat(line, " ")
  local answer = plan[hook] and plan[hook][which]
  if answer == "error" then
    error(hook .. " " .. which .. " failed")
  end
  return answer
end

-- Puts the two functions on `hook`, under dotted names.
function watch(hook)
  hooked[hook] = {
    first = function(...) return called(hook, "first", ...) end,
    last = function(...) return called(hook, "last", ...) end,
  }
  addhook(hook, "hooked." .. hook .. ".last", 1)
  addhook(hook, "hooked." .. hook .. ".first")
end
