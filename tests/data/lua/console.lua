-- The console's hooks: every line a hosted game's console runs, every line
-- written to the log, and every remote command.
watch("parse")
watch("log")
watch("rcon")
